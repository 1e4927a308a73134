// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/forms.h"

class QLabel;
class QObject;
class QPlainTextEdit;
class QPushButton;

namespace velkaro {

class TApplication;
struct WindowSet;

// The outboard motor list: 865 tab-separated lines of brand, family, power,
// model year and gear ratio, for the eye only.
class TForm6 : public TForm {
  public:
    TForm6(TApplication& application, const WindowSet& windows);

    QPushButton* Button1;
    QLabel* Label1;
    QPlainTextEdit* Memo1;

    void Button1Click(QObject* Sender);
};

} // namespace velkaro
