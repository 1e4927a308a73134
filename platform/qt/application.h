#pragma once

#include "platform/numtext.h"
#include "platform/qt/dialogs.h"

#include <QString>

namespace velkaro {

class TForm;

// What every window of the program shares: the application title (the
// caption of the standard error box), the dialogs and the number format read
// from the locale at start.
class TApplication {
  public:
    TApplication(QString title, Dialogs& dialogs, NumberFormat format)
        : title_(std::move(title)), dialogs_(dialogs), format_(format) {}

    const QString& Title() const { return title_; }
    Dialogs& dialogs() const { return dialogs_; }
    const NumberFormat& numberFormat() const { return format_; }

    // The first form created; closing it ends the program.
    TForm* MainForm = nullptr;

    // Shows the main form and runs the message loop until it closes.
    int Run();

  private:
    QString title_;
    Dialogs& dialogs_;
    NumberFormat format_;
};

} // namespace velkaro
