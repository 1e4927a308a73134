// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace velkaro {

// What a file dialog asks for. `filter` pairs descriptions and masks with "|",
// the first pair selected: "Propeller-Motor-Daten (*.pmd)|*.pmd|Alle Dateien|*.*".
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString filter;
};

// Every modal question the program asks and every hand-off to the desktop go
// through this one door, so tests can answer them without a nested loop.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // The warning box: caption "Warning", exclamation icon, one "OK" that
    // Enter and Esc also press; centred on the screen.
    virtual void warning(const QString& text) = 0;

    // The standard error box: the application title as caption, error icon,
    // "OK". `text` already carries its full stop.
    virtual void errorBox(const QString& text) = 0;

    // Runs a file dialog; the chosen full path, or nothing when cancelled.
    virtual std::optional<QString> fileName(const FileDialogRequest& request) = 0;

    // A yes/no question with the application title as caption; "No" is the
    // default and Esc's answer, so a hasty Enter changes nothing. True for yes.
    virtual bool question(const QString& text) = 0;

    // Opens a web address in the default browser; the outcome is not reported.
    virtual void openWebAddress(const QUrl& address) = 0;
};

// The text of the standard error box for a failure that escaped a handler,
// or nullptr for a failure that is no std::exception.
//   failureText(EOverflow) -> "Floating point overflow."
//   failureText(nullptr)   -> "Unknown failure."
QString failureText(const std::exception* failure);
// The failure itself, not only its message, so that a program can word the
// core's failures by their kind.
using FailureWording = QString (*)(const std::exception* failure);

// Runs an event handler. A failure that escapes it is shown in the standard
// error box, worded by `wording` (the calculator's windows: failureText; the
// planner words it in its own language), and the program goes on: neither
// the failure nor one of the box itself reaches Qt's event loop. The one door
// of the windows' handlers, in both programs.
void guarded(Dialogs& dialogs, const std::function<void()>& handler,
             FailureWording wording) noexcept;

// The real dialogs on the screen.
class QtDialogs final : public Dialogs {
  public:
    // `title` is the application title, the error box's caption.
    explicit QtDialogs(QString title) : title_(std::move(title)) {}

    void warning(const QString& text) override;
    void errorBox(const QString& text) override;
    std::optional<QString> fileName(const FileDialogRequest& request) override;
    bool question(const QString& text) override;
    void openWebAddress(const QUrl& address) override;

  private:
    QString title_;
};

// Qt's name filters for a "|"-separated filter: "*.*" becomes "*", which is
// what it means on the systems these masks come from.
//   qtNameFilters("Alle Dateien|*.*") -> {"Alle Dateien (*)"}
//   qtNameFilters("Daten (*.pmd)|*.pmd") -> {"Daten (*.pmd) (*.pmd)"}
QStringList qtNameFilters(const QString& filter);

// Sets up a file dialog as `request` asks; its filter list shows each
// description as given ("Alle Dateien"), without the mask.
void configureFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

} // namespace velkaro
