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
// program that cannot start should print one line of its own, not Qt's.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;
QtMessageHandler qtHandler = nullptr;
const char* programName = "velkaro";

[[noreturn]] void endWith(const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", programName, line.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Qt ends with abort() and advice to reinstall when no platform plugin can
// start: that is no crash, so it gets no core file, and the advice is not
// what helps. Unless another platform is asked for, the display is missing.
void holdOrEndWithoutPlatform(QtMsgType type, const QMessageLogContext& context,
                              const QString& text) {
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, QByteArray(context.category), text});
        return;
    }
    const std::string platform = environment("QT_QPA_PLATFORM");
    const std::string first = platform.substr(0, platform.find_first_of(":;"));
    if (!first.empty() && first != "xcb") {
        endWith("cannot start the platform \"" + platform + "\" named in QT_QPA_PLATFORM");
    }
    const std::string display = environment("DISPLAY");
    endWith("cannot open the display " +
            (display.empty() ? std::string("(DISPLAY is not set)") : "\"" + display + "\"") +
            "; start it from a desktop session");
}

// Qt takes any positive factor: 0.01 gives a window of a few pixels, 1e9 none
// at all, and 0 or a text is silently ignored.
void refuseUnusableScale() {
    const char* text = std::getenv("QT_SCALE_FACTOR");
    if (!text || !*text) {
        return;
    }
    char* end = nullptr;
    const double factor = std::strtod(text, &end);
    if (*end != '\0' || !(factor >= 0.5 && factor <= 4)) {
        endWith("QT_SCALE_FACTOR \"" + std::string(text) + "\" is no number from 0.5 to 4");
    }
}

} // namespace

int holdQtStart(const char* program, int argc) {
    programName = program;
    refuseUnusableScale();
    qtHandler = qInstallMessageHandler(holdOrEndWithoutPlatform);
    return argc;
}

void releaseQtStart() {
    qInstallMessageHandler(qtHandler);
    for (const HeldMessage& message : std::exchange(heldMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

QtRuntime::QtRuntime()
    : argc_(holdQtStart("velkaro", settingsGoNowhere())), application_(argc_, argv_) {
    releaseQtStart();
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
