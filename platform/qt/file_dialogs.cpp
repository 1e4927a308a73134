// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/file_dialogs.h"

#include "platform/file_name.h"

namespace velkaro {

// Asks the dialogs for a name, to open or save as the virtual kind() says, and stores it.
bool TOpenDialog::Execute() {
    const std::optional<QString> chosen = dialogs_.fileName({kind(), Filter});
    if (!chosen) {
        // Cancelled: FileName keeps its earlier value.
        return false;
    }
    FileName = QString::fromStdString(
        withDefaultExtension(chosen->toStdString(), DefaultExt.toStdString()));
    return true;
}

} // namespace velkaro
