#include "platform/qt/application.h"

#include "platform/qt/forms.h"

#include <QApplication>

namespace velkaro {

int TApplication::Run() {
    if (!MainForm) {
        return 1;
    }
    MainForm->Show();
    MainForm->activateWindow();
    return QApplication::exec();
}

} // namespace velkaro
