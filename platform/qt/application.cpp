// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/application.h"

#include "platform/qt/forms.h"

#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

// What Qt says while the application object is made: held back, since a
// program without a display should print one line of its own, not Qt's.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;
QtMessageHandler qtHandler = nullptr;

// Qt ends with abort() and advice to reinstall when no platform plugin can
// start, in practice when no display can be reached: that is no crash, so
// it gets no core file, and the advice is not what helps.
void holdOrEndWithoutDisplay(QtMsgType type, const QMessageLogContext& context,
                             const QString& text) {
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, QByteArray(context.category), text});
        return;
    }
    const char* display = std::getenv("DISPLAY");
    const std::string name = display && *display ? "\"" + std::string(display) + "\""
                                                 : std::string("(DISPLAY is not set)");
    std::fprintf(stderr, "velkaro: cannot open the display %s; start it from a desktop session\n",
                 name.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

int holdQtMessages(int argc) {
    qtHandler = qInstallMessageHandler(holdOrEndWithoutDisplay);
    return argc;
}

void releaseQtMessages() {
    qInstallMessageHandler(qtHandler);
    for (const HeldMessage& message : std::exchange(heldMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace

QtRuntime::QtRuntime() : argc_(holdQtMessages(settingsGoNowhere())), application_(argc_, argv_) {
    releaseQtMessages();
}

int TApplication::Run() {
    if (!MainForm) {
        return 1;
    }
    MainForm->Show();
    MainForm->activateWindow();
    return QApplication::exec();
}

} // namespace velkaro
