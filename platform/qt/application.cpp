#include "platform/qt/application.h"

#include "platform/qt/forms.h"

#include <QSettings>

namespace velkaro {

namespace {

// Runs before the application object exists, so no QSettings was made yet.
// "/dev/null" is no folder, so nothing can be written below it, by root either.
int settingsGoNowhere() {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        QSettings::setPath(format, QSettings::SystemScope, QStringLiteral("/dev/null"));
    }
    return 1;
}

} // namespace

QtRuntime::QtRuntime() : argc_(settingsGoNowhere()), application_(argc_, argv_) {}

int TApplication::Run() {
    if (!MainForm) {
        return 1;
    }
    MainForm->Show();
    MainForm->activateWindow();
    return QApplication::exec();
}

} // namespace velkaro
