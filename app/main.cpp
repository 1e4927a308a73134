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

int main() {
    using namespace velkaro;
    // Read before Qt sets the process locale; the calculator gets it as a value.
    const NumberFormat format{decimalSeparatorFromEnvironment()};

    const QtRuntime qtRuntime;
    // The windows' own face: the menus use it too, and no other face is
    // loaded for them and the edit fields.
    QApplication::setFont(vclFont(QStringLiteral("MS Sans Serif"), 11));
    const QString title = QStringLiteral("Velkaro V1.2");
    QApplication::setApplicationName(QStringLiteral("velkaro"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velkaro"));
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(QImage::fromData(resourceBytes(QStringLiteral("icon.png"))))));

    QtDialogs dialogs(title);
    TApplication application(dialogs, format);
    const Program program(application, WebLink{QStringLiteral(VELKARO_LINK_CAPTION),
                                               QUrl(QStringLiteral(VELKARO_LINK_URL))});
    return application.Run();
}
