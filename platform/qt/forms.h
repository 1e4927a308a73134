// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <exception>
#include <functional>
#include <vector>

class QDialog;
class QEventLoop;
class QMenuBar;

namespace velkaro {

class TApplication;

// How a window's frame looks and what its title bar offers.
enum class BorderStyle {
    Single,     // fixed size; system menu, close and minimise (maximise as given)
    Sizeable,   // resizable; system menu, minimise, maximise, close
    ToolWindow, // fixed size, narrow title bar, no buttons and no system menu
    TitleOnly,  // fixed size, a title bar with no system menu and no buttons
};

enum class FirstPlacement { DesktopCenter, Designed };

struct FormDesign {
    QString caption;
    QSize clientSize;    // inside the inner border; empty when outerSize is given
    QSize outerSize;     // the whole window including its frame, if designed so
    int innerBorder = 0; // plain border in the window colour around the client area
    BorderStyle border = BorderStyle::Single;
    bool maximizeButton = false;
    FirstPlacement placement = FirstPlacement::DesktopCenter;
    QPoint designedPosition; // top-left corner of the frame on the screen
    QColor color;
    QFont font;
    // The main window stands alone; every other window is a dialog of the
    // window that shows it, so window managers keep it above its owner.
    bool mainWindow = false;
};

// A window of the program: built hidden, shown modally or as the main
// window; closing hides it, so it keeps its state for the next showing.
class TForm : public QWidget {
  public:
    TForm(TApplication& application, const FormDesign& design);

    // The area the controls are placed in (inside the inner border).
    QWidget* client() const { return client_; }
    TApplication& application() const { return application_; }

    // Shows the window (placed as designed at the first showing, later where
    // it was left) and returns.
    void Show();

    // Shows the window and runs a nested loop until it closes; the other
    // windows take no input meanwhile. Returns the modal result (2, cancel).
    int ShowModal();

    // Ends the modal display and hides the window; on the main window, ends
    // the program.
    void Close();

    bool isShownModally() const { return modalLoop_ != nullptr; }

    // Puts the main menu bar above the client area; the window grows by its
    // height, as a menu bar is not part of the designed client area.
    void setMenuBar(QMenuBar* menuBar);

  protected:
    // Runs an event handler through guarded() (platform/qt/dialogs.h): a
    // failure that escapes it is shown in the standard error box and the
    // program goes on.
    void dispatch(const std::function<void()>& handler);

    // Connects a click on `control` (a button or a menu item) to `handler`,
    // which gets the control as its sender and runs through dispatch().
    //   onClick(Button1, &TForm2::Button1Click);
    template <class Form> void onClick(QAbstractButton* control, void (Form::*handler)(QObject*)) {
        connect(control, &QAbstractButton::clicked, this, [this, control, handler] {
            dispatch([&] { (static_cast<Form*>(this)->*handler)(control); });
        });
    }
    template <class Form> void onClick(QAction* control, void (Form::*handler)(QObject*)) {
        connect(control, &QAction::triggered, this, [this, control, handler] {
            dispatch([&] { (static_cast<Form*>(this)->*handler)(control); });
        });
    }

    // Adds work that no one can see before the window is first shown (decoding,
    // filling a long text, laying out text): it runs once, just before then.
    void atFirstShowing(std::function<void()> work) {
        firstShowingWork_.push_back(std::move(work));
    }

    // The control that takes the focus at the first showing.
    void setFirstFocus(QWidget* control) { firstFocus_ = control; }

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    friend class ModalBoxInChain;

    void placeForFirstShowing();
    // A modal window and the windows beneath it minimise and come back
    // together, so the program can always be reached. `changed` is a window
    // of the chain that starts at `bottom`.
    static void followWindowState(QWidget& changed, TForm& bottom, Qt::WindowStates previous);
    TForm* bottomOfModalChain();
    // The window manager offers minimise (and maximise) on a window of the
    // normal type only; the transient parent still keeps it above its owner.
    void offerTitleBarButtons();
    // Makes a designed outer size and a centred place true once the frame's
    // size is known.
    void fitToFrame();

    TApplication& application_;
    FormDesign design_;
    std::vector<std::function<void()>> firstShowingWork_;
    QWidget* firstFocus_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
    TForm* owner_ = nullptr;
    QWidget* modalChild_ = nullptr; // a form, or a box or file dialog
    bool shownBefore_ = false;
    bool closingByCommand_ = false;
    bool fitToFramePending_ = false;
    // Last: creating it sends this window an event that reads the members above.
    QWidget* client_;
};

// Puts a message box or file dialog into the chain of modal windows while it
// lives: it becomes a dialog of the topmost modal form (else of the main
// form), so the window manager keeps it above that form, and it is
// minimised and restored with the chain, coming back on top.
//   QMessageBox box(...);
//   const ModalBoxInChain chained(box);
//   box.exec();
class ModalBoxInChain : public QObject {
  public:
    explicit ModalBoxInChain(QDialog& box);
    ~ModalBoxInChain() override;
    ModalBoxInChain(const ModalBoxInChain&) = delete;
    ModalBoxInChain& operator=(const ModalBoxInChain&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QDialog& box_;
    TForm* owner_ = nullptr;
};

} // namespace velkaro
