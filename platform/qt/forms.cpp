// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/forms.h"

#include "platform/qt/application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>

#include <utility>

#ifdef VELKARO_X11
#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

namespace velkaro {

namespace {

constexpr int kModalResultCancel = 2;

// Set while a change of window state spreads over a chain of modal windows.
bool followingChain = false;

#ifdef VELKARO_X11
xcb_connection_t* x11Connection() {
    // The offscreen platform answers as an X11 application too, without a
    // connection of its own.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    return x11->connection();
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// xfwm4 hands the focus to the owner of a modal window it has just
// minimised, and Qt passes the focus (or the offer of it) of a blocked
// window on to the modal one at once, which makes the window manager
// restore it. xfwm4 may give that focus before it marks the modal window
// minimised, so here the focus is passed on a moment later, and only to a
// modal window that is shown by then; the chain follows the minimise
// instead, and restoring the owner brings the modal window back.
class MinimisedModalFocusFilter : public QObject, public QAbstractNativeEventFilter {
  public:
    // Owned by the application, as the window system's connection is.
    explicit MinimisedModalFocusFilter(xcb_connection_t* connection)
        : QObject(qApp), connection_(connection), wmState_(internAtom(connection, "WM_STATE")),
          wmProtocols_(internAtom(connection, "WM_PROTOCOLS")),
          wmTakeFocus_(internAtom(connection, "WM_TAKE_FOCUS")) {
        relay_.setSingleShot(true);
        relay_.setInterval(kRelayDelay);
        connect(&relay_, &QTimer::timeout, this, [this] { relay(); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        xcb_window_t window = XCB_WINDOW_NONE;
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_IN:
            window = static_cast<const xcb_focus_in_event_t*>(message)->event;
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto* client = static_cast<const xcb_client_message_event_t*>(message);
            if (client->type != wmProtocols_ || client->data.data32[0] != wmTakeFocus_) {
                return false;
            }
            window = client->window;
            break;
        }
        default:
            return false;
        }
        QWindow* modal = QGuiApplication::modalWindow();
        QWindow* blocked = ownWindow(window);
        if (!modal || !modal->handle() || modal == blocked || !blocked) {
            return false;
        }
        modal_ = modal;
        blocked_ = blocked;
        triesLeft_ = kRelayTries;
        if (!relay_.isActive()) {
            relay_.start();
        }
        return true;
    }

  private:
    static constexpr std::chrono::milliseconds kRelayDelay{100};
    static constexpr int kRelayTries = 20;

    // The focus goes on to the modal window once it is shown. While it is
    // minimised, a blocked window that gets minimised too (the chain
    // following) ends the wait; one that is being restored waits for the
    // modal window to come back with it.
    void relay() {
        if (!modal_ || modal_ != QGuiApplication::modalWindow() || !blocked_ ||
            (blocked_->windowStates() & Qt::WindowMinimized)) {
            return;
        }
        if (!(modal_->windowStates() & Qt::WindowMinimized) && !iconic(xcbWindow(*modal_))) {
            modal_->requestActivate();
        } else if (--triesLeft_ > 0) {
            relay_.start();
        }
    }

    static xcb_window_t xcbWindow(const QWindow& window) {
        return static_cast<xcb_window_t>(window.winId());
    }

    static QWindow* ownWindow(xcb_window_t window) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        const auto own = std::find_if(windows.begin(), windows.end(), [window](const QWindow* own) {
            return own->handle() && xcbWindow(*own) == window;
        });
        return own == windows.end() ? nullptr : *own;
    }

    bool iconic(xcb_window_t window) const {
        constexpr std::uint32_t iconicState = 3;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, wmState_, wmState_, 0, 1),
            nullptr);
        const bool result =
            reply && xcb_get_property_value_length(reply) >= 4 &&
            *static_cast<const std::uint32_t*>(xcb_get_property_value(reply)) == iconicState;
        std::free(reply);
        return result;
    }

    xcb_connection_t* connection_;
    xcb_atom_t wmState_, wmProtocols_, wmTakeFocus_;
    QTimer relay_;
    QPointer<QWindow> modal_, blocked_;
    int triesLeft_ = 0;
};

void filterFocusOfMinimisedModalWindows() {
    static bool installed = false;
    xcb_connection_t* connection = x11Connection();
    if (installed || !connection) {
        return;
    }
    installed = true;
    qApp->installNativeEventFilter(new MinimisedModalFocusFilter(connection));
}
#else
void filterFocusOfMinimisedModalWindows() {}
#endif

// The frame each border style asks for. Window managers honour these in
// different measure: xfwm4 and metacity draw exactly the buttons asked for,
// openbox draws minimise, maximise and close on every framed window; there
// the window state handling below keeps those buttons harmless.
Qt::WindowFlags flagsFor(const FormDesign& design) {
    // A dialog type is what lets the window be transient for its owner.
    const Qt::WindowFlags type = design.mainWindow ? Qt::Window : Qt::Dialog;
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    switch (design.border) {
    case BorderStyle::Single:
        flags |=
            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        if (design.maximizeButton) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
        break;
    case BorderStyle::Sizeable:
        flags |= Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        break;
    case BorderStyle::ToolWindow:
        flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    case BorderStyle::TitleOnly:
        break;
    }
    return flags;
}

// The frame the window manager put around the window. QWidget's own
// frameGeometry() is refreshed only by a move, which some window managers
// (metacity) never send when they place a window where it asked to be.
QMargins frameOf(const QWidget& window) {
    return window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
}

// Puts the window's frame's top-left corner at `corner`. QWidget::move()
// would add the frame QWidget last saw, which may still be none.
void moveFrameTo(QWidget& window, QPoint corner) {
    const QMargins frame = frameOf(window);
    if (frame.isNull()) {
        window.move(corner);
    } else {
        window.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window.size()));
    }
}

// Centres the window's outer size on the desktop spanning all monitors,
// never left of or above its corner.
void centreOnDesktop(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->virtualGeometry();
        const QSize outer = window.size().grownBy(frameOf(window));
        moveFrameTo(window,
                    QPoint(desktop.left() + std::max(0, (desktop.width() - outer.width()) / 2),
                           desktop.top() + std::max(0, (desktop.height() - outer.height()) / 2)));
    }
}

} // namespace

TForm::TForm(TApplication& application, const FormDesign& design)
    : QWidget(nullptr, flagsFor(design)), application_(application), design_(design),
      client_(new QWidget(this)) {
    setWindowTitle(design.caption);
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, design.color);
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(design.font);

    const int border = design.innerBorder;
    if (design.outerSize.isValid()) {
        // Corrected for the frame once it is known, at the first showing.
        resize(design.outerSize);
    } else {
        resize(design.clientSize + QSize(2 * border, 2 * border));
    }
    client_->setGeometry(border, border, width() - 2 * border, height() - 2 * border);
    if (design.border != BorderStyle::Sizeable) {
        setFixedSize(size());
    }
}

void TForm::setMenuBar(QMenuBar* menuBar) {
    menuBar->setParent(this);
    const int menuHeight = menuBar->sizeHint().height();
    const QSize grown = size() + QSize(0, menuHeight);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(grown);
    if (design_.border != BorderStyle::Sizeable) {
        setFixedSize(grown);
    }
    menuBar->setGeometry(0, 0, grown.width(), menuHeight);
    client_->move(client_->x(), client_->y() + menuHeight);
}

void TForm::placeForFirstShowing() {
    if (shownBefore_) {
        return; // later showings open where the window was left
    }
    shownBefore_ = true;
    if (design_.placement == FirstPlacement::Designed) {
        move(design_.designedPosition);
    } else {
        centreOnDesktop(*this);
    }
    if (firstFocus_) {
        firstFocus_->setFocus(Qt::OtherFocusReason);
    }
}

void TForm::Show() {
    const bool firstShowing = !shownBefore_;
    placeForFirstShowing();
    show();
    // The frame is known only once the window manager has framed the window,
    // which may be now or a little later.
    fitToFramePending_ = firstShowing;
    fitToFrame();
}

void TForm::fitToFrame() {
    const QMargins margins = frameOf(*this);
    if (!fitToFramePending_ || margins.isNull()) {
        return;
    }
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    fitToFramePending_ = false;
    if (design_.outerSize.isValid()) {
        resize(design_.outerSize - frame);
    }
    if (design_.placement == FirstPlacement::DesktopCenter) {
        centreOnDesktop(*this);
    } else {
        // Some window managers took the designed place for the client area's.
        moveFrameTo(*this, design_.designedPosition);
    }
}

bool TForm::event(QEvent* event) {
    if (event->type() == QEvent::Show && !firstShowingWork_.empty()) {
        // Sent before the window is mapped, so the first frame shows the result.
        for (const std::function<void()>& work : std::exchange(firstShowingWork_, {})) {
            work();
        }
    }
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowStateChange) {
        followWindowState(*this, *bottomOfModalChain(),
                          static_cast<QWindowStateChangeEvent*>(event)->oldState());
    }
    if (event->type() == QEvent::WindowActivate) {
        // Qt hides the focus frame until the keyboard is used; this program
        // shows where the focus is from the start.
        setAttribute(Qt::WA_KeyboardFocusChange);
        if (QWidget* focus = focusWidget()) {
            focus->update();
        }
    }
    if (fitToFramePending_ &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
         event->type() == QEvent::Expose || event->type() == QEvent::WindowActivate)) {
        fitToFrame();
    }
    return handled;
}

int TForm::ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    // The owner is the window beneath: the topmost modal one, else the main one.
    owner_ = dynamic_cast<TForm*>(QApplication::activeModalWidget());
    if (!owner_) {
        owner_ = application_.mainForm();
    }
    if (owner_ == this) {
        owner_ = nullptr;
    }
    if (owner_) {
        filterFocusOfMinimisedModalWindows();
        owner_->modalChild_ = this;
        winId();
        owner_->winId();
        windowHandle()->setTransientParent(owner_->windowHandle());
        offerTitleBarButtons();
    }
    Show();
    raise();
    activateWindow();
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    if (owner_) {
        owner_->modalChild_ = nullptr;
        owner_ = nullptr;
    }
    return kModalResultCancel;
}

TForm* TForm::bottomOfModalChain() {
    TForm* bottom = this;
    while (bottom->owner_) {
        bottom = bottom->owner_;
    }
    return bottom;
}

void TForm::followWindowState(QWidget& changed, TForm& bottom, Qt::WindowStates previous) {
    const bool minimised = changed.isMinimized();
    if (minimised == bool(previous & Qt::WindowMinimized) || !changed.isVisible() ||
        followingChain) {
        return;
    }
    // The windows of the chain change state one by one; only the first
    // change leads.
    followingChain = true;
    const auto done = qScopeGuard([] { followingChain = false; });
    const auto next = [](QWidget* window) -> QWidget* {
        const auto* form = dynamic_cast<TForm*>(window);
        return form ? form->modalChild_ : nullptr;
    };
    if (minimised) {
        // Minimised from a modal window: the whole chain goes, so the main
        // window's taskbar entry brings it all back.
        for (QWidget* window = &bottom; window; window = next(window)) {
            if (window->isVisible() && !window->isMinimized()) {
                window->showMinimized();
            }
        }
        return;
    }
    // Restored: the chain comes back too, the topmost modal window on top.
    QWidget* top = &changed;
    for (QWidget* window = &bottom; window; window = next(window)) {
        // A window closed meanwhile stays closed.
        if (window->isVisible() && window->isMinimized()) {
            window->showNormal();
        }
        top = window;
    }
    if (top != &changed) {
        top->raise();
        top->activateWindow();
    }
}

void TForm::offerTitleBarButtons() {
#ifdef VELKARO_X11
    const bool buttons =
        design_.border == BorderStyle::Single || design_.border == BorderStyle::Sizeable;
    xcb_connection_t* connection = x11Connection();
    if (!buttons || !connection) {
        return;
    }
    // Qt marks a window of the dialog type as a dialog, and metacity and
    // xfwm4 then draw no minimise button (metacity no maximise either),
    // whatever the window asks for.
    const xcb_atom_t normal = internAtom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(winId()),
                        internAtom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &normal);
#endif
}

void TForm::Close() {
    closingByCommand_ = true;
    close();
    closingByCommand_ = false;
}

void TForm::closeEvent(QCloseEvent* event) {
    // A title bar without buttons must not close the window either (a window
    // manager may still offer a key for it); only the window's own button does.
    const bool titleBarCloses =
        design_.border != BorderStyle::ToolWindow && design_.border != BorderStyle::TitleOnly;
    if (!closingByCommand_ && !titleBarCloses) {
        event->ignore();
        return;
    }
    event->accept();
    if (modalLoop_) {
        modalLoop_->quit();
    }
    if (application_.mainForm() == this) {
        QCoreApplication::quit();
    }
}

void TForm::dispatch(const std::function<void()>& handler) {
    guarded(application_.dialogs(), handler, failureText);
}

ModalBoxInChain::ModalBoxInChain(QDialog& box) : box_(box) {
    owner_ = dynamic_cast<TForm*>(QApplication::activeModalWidget());
    if (!owner_) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* form = dynamic_cast<TForm*>(window);
            if (form && form->design_.mainWindow) {
                owner_ = form;
            }
        }
    }
    if (!owner_) {
        return;
    }
    filterFocusOfMinimisedModalWindows();
    // A window keeps its own font and palette; the parent makes it
    // transient for the owner rather than for Qt's hidden leader window.
    box.setParent(owner_, box.windowFlags());
    owner_->modalChild_ = &box;
    box.installEventFilter(this);
}

ModalBoxInChain::~ModalBoxInChain() {
    if (owner_ && owner_->modalChild_ == &box_) {
        owner_->modalChild_ = nullptr;
    }
}

bool ModalBoxInChain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &box_ && event->type() == QEvent::WindowStateChange) {
        TForm::followWindowState(box_, *owner_->bottomOfModalChain(),
                                 static_cast<QWindowStateChangeEvent*>(event)->oldState());
    }
    return false;
}

} // namespace velkaro
