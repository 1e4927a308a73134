// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/forms.h"

class QListWidget;
class QObject;
class QPushButton;

namespace velkaro {

class TApplication;
struct WindowSet;

// The propeller information: the propeller text, one list item per line.
// "Bilder" shows the pictures window on top of it.
class TForm3 : public TForm {
  public:
    TForm3(TApplication& application, const WindowSet& windows);

    QPushButton* Button1;
    QListWidget* ListBox1;
    QPushButton* Button2;

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);

  private:
    // Held by reference: the pictures window is created after this one.
    const WindowSet& windows_;
};

} // namespace velkaro
