// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"
#include "platform/numtext.h"
#include "platform/qt/application.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/style.h"
#include "resources/resources.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    using namespace velkaro;
    // Answered without a display; any other argument is ignored as before.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "velkaro " << VELKARO_VERSION << "\n";
        return 0;
    }
    // Read before Qt sets the process locale; the calculator gets it as a value.
    const NumberFormat format{decimalSeparatorFromEnvironment()};

    const QtRuntime qtRuntime;
    // The windows' own face: the menus use it too, and no other face is
    // loaded for them and the edit fields.
    QApplication::setFont(vclFont(QStringLiteral("MS Sans Serif"), 11));
    const QString title = QStringLiteral("Velkaro V1.2");
    // One name for the desktop: the entry's file name, its StartupWMClass
    // (the class in WM_CLASS comes from the application name) and the
    // AppStream id.
    QApplication::setApplicationName(QStringLiteral(VELKARO_DESKTOP_ID));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELKARO_DESKTOP_ID));
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(QImage::fromData(resourceBytes(QStringLiteral("icon.png"))))));

    QtDialogs dialogs(title);
    TApplication application(dialogs, format);
    const Program program(application, WebLink{QStringLiteral(VELKARO_LINK_CAPTION),
                                               QUrl(QStringLiteral(VELKARO_LINK_URL))});
    return application.Run();
}
