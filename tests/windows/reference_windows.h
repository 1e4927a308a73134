// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/application.h"
#include "tests/support/modal.h"
#include "tests/support/scripted_dialogs.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form4.h"
#include "windows/form5.h"
#include "windows/form6.h"
#include "windows/form9.h"
#include "windows/reference_forms.h"
#include "windows/window_set.h"

#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace velkaro::testing {

// The six reference windows, created hidden as the program creates them.
struct ReferenceWindows {
    ScriptedDialogs dialogs;
    TApplication application{dialogs, NumberFormat{}};
    WindowSet set;
    ReferenceForms forms{application, set};

    TForm* byName(const QString& name) const {
        const std::pair<const char*, TForm*> all[] = {{"Form2", set.Form2}, {"Form3", set.Form3},
                                                      {"Form4", set.Form4}, {"Form5", set.Form5},
                                                      {"Form6", set.Form6}, {"Form9", set.Form9}};
        for (const auto& [formName, form] : all) {
            if (name == QLatin1String(formName)) {
                return form;
            }
        }
        return nullptr;
    }
};

template <class Control = QWidget> Control* control(TForm* form, const QString& name) {
    return form->findChild<Control*>(name);
}

inline void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Closes the window the way its user can: by its button, else by the title bar.
inline void closeItsWay(TForm* form) {
    if (auto* button = control<QPushButton>(form, QStringLiteral("Button1"))) {
        click(button);
    } else {
        form->close();
    }
}

// Shows `form` modally and runs `step` inside the modal loop; the step must
// close the window. A guard closes it anyway, so a faulty step cannot hang.
struct ModalRun {
    int result = -1;
    bool guardFired = false;
};
inline ModalRun showModally(TForm* form, std::function<void()> step) {
    ModalRun run;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&run, form] {
        run.guardFired = true;
        form->Close();
    });
    guard.start(10000);
    whenShown(form, std::move(step));
    run.result = form->ShowModal();
    return run;
}

// Shows `form` once and closes it, as a user who opens and leaves it: what a
// window defers to its first showing is in place afterwards.
inline void showOnce(TForm* form) {
    showModally(form, [form] { closeItsWay(form); });
}

// One suite for the reference windows; each test gets fresh, hidden windows.
class WindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { windows_ = std::make_unique<ReferenceWindows>(); }
    void cleanup() {
        // No handler may have failed into the error box.
        QCOMPARE(windows_->dialogs.errors, QStringList());
        windows_.reset();
    }

    void closesByItsButton_data();
    void closesByItsButton();
    void titleBarClose_data();
    void titleBarClose();
    void tabOrder_data();
    void tabOrder();
    void firstPlacement_data();
    void firstPlacement();
    void designedSize_data();
    void designedSize();
    void reopensWhereLeft_data();
    void reopensWhereLeft();
    void resizing_data();
    void resizing();
    void texts_data();
    void texts();
    void onlyLabel20IsRed();
    void accessibleNames_data();
    void accessibleNames();
    void secondShowingLooksLikeTheFirst_data();
    void secondShowingLooksLikeTheFirst();

    void propellerListHoldsTheText();
    void propellerListKeepsSelectionAndScroll();
    void picturesStackOnPropellerInfo();
    void picturePlacement_data();
    void picturePlacement();

    void motorListIsTheResourceUnchanged();
    void motorListLines_data();
    void motorListLines();
    void motorListRefusesEditing_data();
    void motorListRefusesEditing();
    void motorListSelectsAndCopies();
    void motorListKeepsScrollAndSelection();

    void usageLinesKeepTheirDesignedWidth_data();
    void usageLinesKeepTheirDesignedWidth();
    void focusFrameShowsFromTheStart_data();
    void focusFrameShowsFromTheStart();
    void motorListColumnsLineUp();
    void boatTypeCaptionSitsOnTheFrame();
    void boatTypeCirclesStandOut();
    void openDialogShowsFilterDescriptionsOnly();

    void boatTypeStartsUnselected();
    void boatTypeKeepsSelection_data();
    void boatTypeKeepsSelection();

  private:
    TForm* form(const char* name) const { return windows_->byName(QLatin1String(name)); }
    std::unique_ptr<ReferenceWindows> windows_;
};

} // namespace velkaro::testing
