// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/form1.h"
#include "windows/reference_forms.h"
#include "windows/window_set.h"

#include <memory>

namespace velkaro {

class TApplication;

// The seven windows, created in their fixed order (Form1, then the reference
// windows Form2, Form3, Form4, Form5, Form6, Form9) and destroyed together,
// in the reverse order, when the program ends. Form1 becomes the
// application's main form.
class Program {
  public:
    Program(TApplication& application, const WebLink& link);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const WindowSet& windows() const { return windows_; }
    TForm1& mainForm() const { return *form1_; }

  private:
    WindowSet windows_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<ReferenceForms> referenceForms_;
};

} // namespace velkaro
