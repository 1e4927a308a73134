// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/planner_window.h"
#include "planner/texts.h"
#include "planner/translation.h"
#include "platform/numtext.h"
#include "platform/qt/application.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/style.h"
#include "resources/resources.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QSettings>
#include <QTranslator>

#include <cstring>
#include <iostream>
#include <optional>

int main(int argc, char* argv[]) {
    using namespace velkaro;
    // Answered without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "velkaro-planner " << VELKARO_VERSION << "\n";
        return 0;
    }
    // Read before Qt sets the process locale; the core gets it as a value.
    const NumberFormat format{decimalSeparatorFromEnvironment()};
    // Qt is given the program's name only: a file name given to the planner
    // must never be read as one of Qt's own options ("-style", "-platform").
    const std::optional<QString> file =
        argc > 1 ? std::optional(QString::fromLocal8Bit(argv[1])) : std::nullopt;
    int qtArgc = holdQtStart("velkaro-planner", 1);
    QApplication application(qtArgc, argv);
    releaseQtStart();
    // Remembered inputs go to ~/.config/velkaro/, beside the CLI's token.
    QApplication::setOrganizationName(QStringLiteral("velkaro"));
    QApplication::setApplicationName(QStringLiteral(VELKARO_DESKTOP_ID));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELKARO_DESKTOP_ID));
    QApplication::setFont(vclFont(QStringLiteral("MS Sans Serif"), 11));
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(QImage::fromData(resourceBytes(QStringLiteral("icon.png"))))));
    QTranslator translator;
    if (planner::loadTranslation(translator, QLocale())) {
        QApplication::installTranslator(&translator);
    }
    QTranslator qtTranslator;
    if (planner::loadQtTranslation(qtTranslator, QLocale())) {
        QApplication::installTranslator(&qtTranslator);
    }

    QtDialogs dialogs(planner::text(planner::t::kTitle));
    planner::PlannerWindow window(dialogs, format);
    // The last inputs, kept in the user's settings between runs; a file
    // given to open fills its fields over them.
    QSettings settings(QStringLiteral("velkaro"), QStringLiteral("planner"));
    window.restoreInputs(settings);
    // The desktop entry passes the file it was opened with (%f).
    if (file) {
        window.openPmd(*file);
    }
    window.show();
    const int status = QApplication::exec();
    window.saveInputs(settings);
    return status;
}
