// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pmd_commands.h"

#include "commands/file_commands.h"
#include "platform/qt/file_dialogs.h"

namespace velkaro {

namespace {

// Asks for the name of a .pmd file to save or load: each function sets up a dialog for one use,
// and chosenName runs it, turning a cancel into nullopt and a choice into UTF-8 text.
std::optional<std::string> chosenName(TOpenDialog& dialog) {
    if (!dialog.Execute()) {
        return std::nullopt;
    }
    return dialog.FileName.toStdString();
}

} // namespace

std::optional<std::string> askSaveFileName(Dialogs& dialogs) {
    TSaveDialog dialog(dialogs);
    dialog.Filter = QStringLiteral("Propeller-Motor-Daten (*.pmd)|*.pmd");
    dialog.DefaultExt = QString::fromLatin1(kPmdDefaultExt);
    return chosenName(dialog);
}

// Sets no DefaultExt, unlike the save dialog.
std::optional<std::string> askLoadFileName(Dialogs& dialogs) {
    TOpenDialog dialog(dialogs);
    dialog.Filter = QStringLiteral("Propeller-Motor-Daten (*.pmd)|*.pmd|Alle Dateien|*.*");
    return chosenName(dialog);
}

} // namespace velkaro
