// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/forms.h"

class QObject;
class QPushButton;

namespace velkaro {

class TApplication;
class TImage;
struct WindowSet;

// The pictures of rake, a ventilation hole and cup, shown on top of the
// propeller information.
class TForm4 : public TForm {
  public:
    TForm4(TApplication& application, const WindowSet& windows);

    QPushButton* Button1;
    TImage* Image1;
    TImage* Image2;
    TImage* Image3;

    void Button1Click(QObject* Sender);
};

} // namespace velkaro
