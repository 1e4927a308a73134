// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/forms.h"

class QLabel;
class QObject;
class QPushButton;

namespace velkaro {

class TApplication;
struct WindowSet;

// The usage information: what the program computes, what it needs, a
// disclaimer and the contact line. Closed by its button or the title bar.
class TForm2 : public TForm {
  public:
    TForm2(TApplication& application, const WindowSet& windows);

    QPushButton* Button1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label20;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label18;
    QLabel* Label3;
    QLabel* Label17;

    void Button1Click(QObject* Sender);
};

} // namespace velkaro
