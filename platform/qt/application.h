// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/numtext.h"
#include "platform/qt/dialogs.h"

#include <QApplication>
#include <QString>

namespace velkaro {

class TForm;

// What every window of the program shares: the dialogs and the number format
// read from the locale at start, and which window is the main form.
class TApplication {
  public:
    TApplication(Dialogs& dialogs, NumberFormat format) : dialogs_(dialogs), format_(format) {}

    Dialogs& dialogs() const { return dialogs_; }
    const NumberFormat& numberFormat() const { return format_; }

    // The first form created becomes the main form; closing it ends the program.
    void setMainForm(TForm& form) {
        if (!MainForm) {
            MainForm = &form;
        }
    }
    TForm* mainForm() const { return MainForm; }

    // Shows the main form and runs the message loop until it closes.
    int Run();

  private:
    Dialogs& dialogs_;
    NumberFormat format_;
    TForm* MainForm = nullptr;
};

// Brackets the making of a QApplication, so that a program that cannot
// start says why in one line and exits with 1, instead of Qt's abort and its
// advice to reinstall. Before Qt reads it, a scale factor that would give no
// usable window is refused; while the application object is made, Qt's
// messages are held back, and given out again by releaseQtStart().
//   velkaro-planner: cannot open the display ":5"; start it from a desktop session
//   velkaro-planner: cannot start the platform "bogus" named in QT_QPA_PLATFORM
//   velkaro-planner: QT_SCALE_FACTOR "0.01" is no number from 0.5 to 4
// Returns `argc`, to be handed to the QApplication.
int holdQtStart(const char* program, int argc);
void releaseQtStart();

// Qt's application object as the program needs it: it reads no command line
// (Qt is given only the program's name, so "-reverse" and the like have no
// effect) and keeps no settings: what Qt's own parts, such as the file
// dialogs, would store goes nowhere, and nothing stored earlier is read. The
// platform's environment (display, locale) is still read. Without a display
// the program prints one line and exits with 1, as holdQtStart() has it:
//   velkaro: cannot open the display ":5"; start it from a desktop session
class QtRuntime {
  public:
    QtRuntime();
    QtRuntime(const QtRuntime&) = delete;
    QtRuntime& operator=(const QtRuntime&) = delete;

  private:
    // Qt keeps references to these for the application's life.
    char name_[8] = "velkaro";
    char* argv_[2] = {name_, nullptr};
    int argc_ = 1;
    QApplication application_;
};

} // namespace velkaro
