// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/windows/reference_windows.h"

#include "platform/qt/controls.h"

#include <QListWidget>
#include <QScrollBar>

#include <array>

namespace velkaro::testing {

namespace {

// Clicks through the window system, as a user does, so a window that a modal
// window above it blocks does not get the click.
void clickOnScreen(QWidget* button) {
    // The event goes to the QWindow, so the button's centre is first mapped to window coordinates.
    // windowHandle() is null until the window has a native window, so it must have been shown
    // before.
    QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(button->window(), button->rect().center()));
}

} // namespace

// Reads the list while its form is still hidden. Rows count from 0, so row 81 is the last of the
// 82. Checks at the start, middle and end catch a line lost or added between them, as that shifts
// the later rows.
void WindowsTest::propellerListHoldsTheText() {
    QListWidget* list = windows_->set.Form3->ListBox1;
    QCOMPARE(list->count(), 82);
    QCOMPARE(list->item(0)->text(), "DURCHMESSER:");
    QCOMPARE(list->item(9)->text(),
             "  Die Steigung wird in inches angegeben ( ein inch = 2.54cm ).");
    QCOMPARE(list->item(50)->text(), "  Die Bezeichnung \" 13 1/2 x 21 \" bedeutet daß der "
                                     "Propeller einen Durchmesser");
    QCOMPARE(list->item(81)->text(), "  etwas schneller vonstatten.");
    // Text width inside the frame and beside the vertical scroll bar.
    const int textWidth =
        list->width() - 2 * list->frameWidth() - list->verticalScrollBar()->sizeHint().width();
    // Blank lines are list items of their own. Dropping them would pull the text together and move
    // the rows checked above.
    int emptyLines = 0;
    for (int row = 0; row < list->count(); ++row) {
        const QString line = list->item(row)->text();
        emptyLines += line.isEmpty() ? 1 : 0;
        // The list neither wraps nor scrolls sideways: every line must fit.
        QVERIFY2(list->fontMetrics().horizontalAdvance(line) <= textWidth,
                 qPrintable(QStringLiteral("line %1 is too wide").arg(row + 1)));
    }
    QCOMPARE(emptyLines, 6);
}

// The first showing scrolls and selects, the second only reads. Both run on the same list object,
// so the state has to survive closing and reopening.
void WindowsTest::propellerListKeepsSelectionAndScroll() {
    TForm3* info = windows_->set.Form3;
    QListWidget* list = info->ListBox1;
    bool stillShownAfterSelecting = false;
    ModalRun run = showModally(info, [&] {
        // Scrolling comes first because visualItemRect() answers for the current scroll position.
        // With row 35 out of view, its centre would lie outside the viewport and the click would
        // miss.
        list->verticalScrollBar()->setValue(30);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(35)).center());
        // Noted here and checked after the loop: a failing QVERIFY returns from the lambda only,
        // which would leave the window open until the guard closes it.
        stillShownAfterSelecting = info->isVisible();
        click(info->Button1);
    });
    QVERIFY(!run.guardFired);
    QVERIFY(stillShownAfterSelecting);

    // -1 is neither a row nor the expected scroll value, so a step that never ran fails the
    // comparisons.
    int selectedRow = -1;
    int scrolledTo = -1;
    run = showModally(info, [&] {
        selectedRow = list->currentRow();
        scrolledTo = list->verticalScrollBar()->value();
        click(info->Button1);
    });
    QVERIFY(!run.guardFired);
    QCOMPARE(selectedRow, 35);
    QCOMPARE(scrolledTo, 30);
}

// Opens the pictures three times from one showing of the propeller window, which nests one modal
// loop in another. Repeating it shows that closing the inner window leaves the outer one usable.
void WindowsTest::picturesStackOnPropellerInfo() {
    TForm3* info = windows_->set.Form3;
    TForm4* pictures = windows_->set.Form4;
    // All flags start as false, so a check that is never reached counts as a failure.
    struct Showing {
        bool infoBeneath = false;
        bool picturesModal = false;
        bool picturesPresent = false;
        bool infoTookNoInput = false;
        bool picturesClosed = false;
        bool infoShownAgain = false;
    };
    QList<Showing> showings;
    const ModalRun run = showModally(info, [&] {
        for (int time = 0; time < 3; ++time) {
            Showing showing;
            // Must be set up before the click on Button2, because that click does not return until
            // the pictures are closed.
            whenShown(pictures, [&] {
                showing.infoBeneath = info->isVisible();
                showing.picturesModal = pictures->isShownModally();
                showing.picturesPresent = !pictures->Image1->picture().isNull() &&
                                          !pictures->Image2->picture().isNull() &&
                                          !pictures->Image3->picture().isNull();
                clickOnScreen(info->Button1); // beneath the pictures: must not close
                showing.infoTookNoInput = info->isVisible();
                clickOnScreen(pictures->Button1);
            });
            click(info->Button2); // returns once the pictures are closed
            showing.picturesClosed = !pictures->isVisible();
            // The propeller window must still be in its own modal loop, not merely visible.
            showing.infoShownAgain = info->isVisible() && info->isShownModally();
            showings << showing;
        }
        click(info->Button1);
    });
    QVERIFY(!run.guardFired);
    QCOMPARE(showings.size(), 3);
    for (const Showing& showing : showings) {
        QVERIFY(showing.infoBeneath);
        QVERIFY(showing.picturesModal);
        QVERIFY(showing.picturesPresent);
        QVERIFY(showing.infoTookNoInput);
        QVERIFY(showing.picturesClosed);
        QVERIFY(showing.infoShownAgain);
    }
    QVERIFY(!info->isVisible());
}

void WindowsTest::picturePlacement_data() {
    QTest::addColumn<int>("image"); // Image1 to Image3
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QRect>("drawn"); // relative to the control
    QTest::newRow("picture 1 own size, centred, cut at top and bottom")
        << 1 << QSize(250, 350) << QRect(15, -14, 250, 350);
    QTest::newRow("picture 2 reduced to the height, at the corner")
        << 2 << QSize(450, 450) << QRect(0, 0, 321, 321);
    // The height falls from 315 to 225, so the width becomes 500 * 225 / 315 = 357, rounded down.
    QTest::newRow("picture 3 reduced to the height, at the corner")
        << 3 << QSize(500, 315) << QRect(0, 0, 357, 225);
}

void WindowsTest::picturePlacement() {
    QFETCH(int, image);
    QFETCH(QSize, pictureSize);
    QFETCH(QRect, drawn);
    const TForm4* pictures = windows_->set.Form4;
    // The image column counts from 1, the array from 0.
    const TImage* picture =
        std::array{pictures->Image1, pictures->Image2, pictures->Image3}[image - 1];
    QCOMPARE(picture->picture().size(), pictureSize);
    const PictureRect placed = picture->drawnRect();
    QCOMPARE(QRect(placed.left, placed.top, placed.width, placed.height), drawn);
}

} // namespace velkaro::testing
