#include "platform/qt/dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace velkaro {

namespace {

void centreOnScreen(QWidget& box) {
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    }
}

void runBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // On one line up to half the screen's width, wrapped beyond it.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (label && screen) {
        const int half = screen->geometry().width() / 2;
        const int textWidth = label->fontMetrics().horizontalAdvance(text);
        label->setWordWrap(true);
        label->setMinimumWidth(std::min(textWidth + 2, half));
        label->setMaximumWidth(half);
    }
    centreOnScreen(box);
    box.exec();
}

} // namespace

void QtDialogs::warning(const QString& text) {
    runBox(QMessageBox::Warning, QStringLiteral("Warning"), text);
}

void QtDialogs::errorBox(const QString& text) {
    runBox(QMessageBox::Critical, title_, text);
}

QStringList qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString mask = parts[i + 1];
        mask.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        mask.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString description = parts[i];
        // Qt reads the masks from the last parentheses; keep a description
        // that already names them as it is.
        if (!description.endsWith(QLatin1Char(')')) || mask != parts[i + 1]) {
            description += QStringLiteral(" (") + mask + QLatin1Char(')');
        }
        filters << description;
    }
    return filters;
}

std::optional<QString> QtDialogs::fileName(const FileDialogRequest& request) {
    QFileDialog dialog(nullptr);
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open accepts names of missing files too; save asks nothing before
    // replacing a file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QStringList filters = qtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) {
        dialog.selectNameFilter(filters.constFirst());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

void QtDialogs::openWebAddress(const QUrl& address) {
    QDesktopServices::openUrl(address);
}

} // namespace velkaro
