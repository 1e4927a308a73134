// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windows/window_set.h"

#include <memory>

namespace velkaro {

class TApplication;

// The six reference windows, owned together: created hidden in the program's
// order (Form2, Form3, Form4, Form5, Form6, Form9), each entered in `set` as
// it is made so that it finds the windows made before it, and destroyed in
// the reverse order.
class ReferenceForms {
  public:
    ReferenceForms(TApplication& application, WindowSet& set);
    ~ReferenceForms();
    ReferenceForms(const ReferenceForms&) = delete;
    ReferenceForms& operator=(const ReferenceForms&) = delete;

  private:
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm5> form5_;
    std::unique_ptr<TForm6> form6_;
    std::unique_ptr<TForm9> form9_;
};

} // namespace velkaro
