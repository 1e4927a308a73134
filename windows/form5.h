// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/forms.h"

class QLabel;
class QObject;
class QPushButton;

namespace velkaro {

class TApplication;
struct WindowSet;

// The version history. A tool window without title-bar buttons: its button
// is the only way to close it.
class TForm5 : public TForm {
  public:
    TForm5(TApplication& application, const WindowSet& windows);

    QPushButton* Button1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;

    void Button1Click(QObject* Sender);
};

} // namespace velkaro
