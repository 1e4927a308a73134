// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/dialogs.h"

#include "platform/exceptions.h"
#include "platform/qt/forms.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

namespace velkaro {

namespace {

// Centres the box, frame included, on the screen. The frame is known only
// once the window manager has framed the box; until then the owner's frame
// stands in for it, which is usually the same, and the box is centred again
// once its own frame is known.
class CentreOnScreen : public QObject {
  public:
    explicit CentreOnScreen(QWidget& box) : box_(box) {
        QMargins guess;
        if (const QWidget* owner = QApplication::activeWindow()) {
            const QRect outer = owner->frameGeometry();
            const QRect inner = owner->geometry();
            guess = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        }
        centre(box.size().grownBy(guess));
        box.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (!framed_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose ||
                         type == QEvent::WindowActivate)) {
            // QWindow knows the frame before QWidget's frameGeometry() does.
            const QMargins frame =
                box_.windowHandle() ? box_.windowHandle()->frameMargins() : QMargins();
            if (!frame.isNull()) {
                framed_ = true;
                centre(box_.size().grownBy(frame), frame);
            }
        }
        return false;
    }

  private:
    // Before the box is framed, move() places the frame's corner; after,
    // the client area is placed inside the known frame.
    void centre(QSize outer, QMargins frame = {}) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            const QPoint corner(area.left() + (area.width() - outer.width()) / 2,
                                area.top() + (area.height() - outer.height()) / 2);
            if (frame.isNull()) {
                box_.move(corner);
            } else {
                box_.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), box_.size()));
            }
        }
    }

    QWidget& box_;
    bool framed_ = false;
};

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
    box.adjustSize();
    const ModalBoxInChain chained(box);
    const CentreOnScreen centred(box);
    box.exec();
}

} // namespace

void QtDialogs::warning(const QString& text) {
    runBox(QMessageBox::Warning, QStringLiteral("Warning"), text);
}

QString failureText(const std::exception* failure) {
    return failure ? QString::fromStdString(errorBoxText(failure->what()))
                   : QStringLiteral("Unknown failure.");
}

void guarded(Dialogs& dialogs, const std::function<void()>& handler,
             FailureWording wording) noexcept {
    try {
        try {
            handler();
        } catch (const std::exception& failure) {
            dialogs.errorBox(wording(&failure));
        } catch (...) {
            dialogs.errorBox(wording(nullptr));
        }
    } catch (...) {
        // The error box itself failed; there is nothing left to show it with.
    }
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
        // Qt reads the masks from the last parentheses and, hiding the
        // details, shows what stands before them: the description as given.
        filters << parts[i] + QStringLiteral(" (") + mask + QLatin1Char(')');
    }
    return filters;
}

void configureFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open accepts names of missing files too; save asks nothing before
    // replacing a file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The filter list shows the descriptions only, not the masks behind them.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = qtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) {
        dialog.selectNameFilter(filters.constFirst());
    }
}

std::optional<QString> QtDialogs::fileName(const FileDialogRequest& request) {
    QFileDialog dialog(nullptr);
    configureFileDialog(dialog, request);
    const ModalBoxInChain chained(dialog);
    // Where it opened as a window of its own: on the screen's centre, not
    // on its owner's.
    const CentreOnScreen centred(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

bool QtDialogs::question(const QString& text) {
    QMessageBox box(QMessageBox::Question, title_, text, QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    const ModalBoxInChain chained(box);
    const CentreOnScreen centred(box);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::openWebAddress(const QUrl& address) {
    QDesktopServices::openUrl(address);
}

} // namespace velkaro
