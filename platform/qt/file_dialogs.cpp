#include "platform/qt/file_dialogs.h"

#include <QFileInfo>

namespace velkaro {

bool TOpenDialog::Execute() {
    const std::optional<QString> chosen = dialogs_.fileName({kind(), Filter, FilterIndex});
    if (!chosen) {
        return false;
    }
    FileName = *chosen;
    if (!DefaultExt.isEmpty() && QFileInfo(FileName).suffix().isEmpty()) {
        FileName += QLatin1Char('.') + DefaultExt;
    }
    return true;
}

} // namespace velkaro
