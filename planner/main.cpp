// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/planner_window.h"
#include "planner/texts.h"
#include "planner/translation.h"
#include "platform/numtext.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/style.h"
#include "resources/resources.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

int main(int argc, char* argv[]) {
    using namespace velkaro;
    // Read before Qt sets the process locale; the core gets it as a value.
    const NumberFormat format{decimalSeparatorFromEnvironment()};
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkaro-planner"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.velkaro.Planner"));
    QApplication::setFont(vclFont(QStringLiteral("MS Sans Serif"), 11));
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(QImage::fromData(resourceBytes(QStringLiteral("icon.png"))))));
    QTranslator translator;
    if (planner::loadTranslation(translator, QLocale())) {
        QApplication::installTranslator(&translator);
    }

    QtDialogs dialogs(planner::text(planner::t::kTitle));
    planner::PlannerWindow window(dialogs, format);
    // The desktop entry passes the file it was opened with (%f).
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        window.openPmd(arguments.at(1));
    }
    window.show();
    return QApplication::exec();
}
