// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/reference_forms.h"

#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form4.h"
#include "windows/form5.h"
#include "windows/form6.h"
#include "windows/form9.h"

namespace velkaro {

namespace {

// Form is deduced from `entry`: &WindowSet::Form2 makes a TForm2. The slot is filled only after
// the constructor returns, so a window can't find itself in `set` while being built.
template <class Form>
std::unique_ptr<Form> create(TApplication& application, WindowSet& set, Form* WindowSet::*entry) {
    auto form = std::make_unique<Form>(application, set);
    set.*entry = form.get();
    return form;
}

} // namespace

// Creation follows the member declarations in the header, not this list; keep both in step.
ReferenceForms::ReferenceForms(TApplication& application, WindowSet& set)
    : form2_(create(application, set, &WindowSet::Form2)),
      form3_(create(application, set, &WindowSet::Form3)),
      form4_(create(application, set, &WindowSet::Form4)),
      form5_(create(application, set, &WindowSet::Form5)),
      form6_(create(application, set, &WindowSet::Form6)),
      form9_(create(application, set, &WindowSet::Form9)) {}

// Defaulted here because unique_ptr needs the complete form types to delete them.
ReferenceForms::~ReferenceForms() = default;

} // namespace velkaro
