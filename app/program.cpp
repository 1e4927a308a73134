// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include "platform/qt/application.h"

namespace velkaro {

// Creates Form1 first, then the reference windows; Form1 holds windows_ by reference and so sees
// what is added to the set later.
Program::Program(TApplication& application, const WebLink& link)
    : form1_(std::make_unique<TForm1>(application, windows_, link)) {
    windows_.Form1 = form1_.get();
    application.setMainForm(*form1_);
    referenceForms_ = std::make_unique<ReferenceForms>(application, windows_);
}

Program::~Program() = default;

} // namespace velkaro
