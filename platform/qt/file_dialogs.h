// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/dialogs.h"

#include <QString>

namespace velkaro {

// The open and save dialogs as the file commands use them: made for one use,
// `Filter` as "description|mask" pairs with the first pair selected,
// `DefaultExt` (no dot) added to a name typed without an extension as
// withDefaultExtension reads it, no overwrite question, names of missing files
// accepted on open.
class TOpenDialog {
  public:
    explicit TOpenDialog(Dialogs& dialogs) : dialogs_(dialogs) {}
    virtual ~TOpenDialog() = default;

    QString Filter;
    QString DefaultExt;
    QString FileName;

    // True with the full path in FileName; false when the user cancelled.
    bool Execute();

  protected:
    virtual FileDialogRequest::Kind kind() const { return FileDialogRequest::Kind::Open; }

  private:
    Dialogs& dialogs_;
};

class TSaveDialog : public TOpenDialog {
  public:
    using TOpenDialog::TOpenDialog;

  protected:
    FileDialogRequest::Kind kind() const override { return FileDialogRequest::Kind::Save; }
};

} // namespace velkaro
