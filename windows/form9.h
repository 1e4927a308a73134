// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/forms.h"
#include "platform/qt/radio_group.h"

namespace velkaro {

class TApplication;
struct WindowSet;

// The boat type choice. The choice is kept while the program runs and is
// read nowhere else.
class TForm9 : public TForm {
  public:
    TForm9(TApplication& application, const WindowSet& windows);

    TRadioGroup* RadioGroup1;
};

} // namespace velkaro
