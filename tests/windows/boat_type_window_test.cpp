// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/windows/reference_windows.h"

#include <QRadioButton>
#include <QStyleOptionButton>

namespace velkaro::testing {

namespace {

// Clicks the item's round indicator, as a user aims for it.
void clickItem(QRadioButton* item) {
    // The option takes over the item's size and state, from which the style works out where the
    // indicator lies. The result is in the item's own coordinates, which mouseClick() expects.
    QStyleOptionButton option;
    option.initFrom(item);
    const QRect indicator =
        item->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, item);
    QTest::mouseClick(item, Qt::LeftButton, {}, indicator.center());
}

// Reads the buttons themselves and not ItemIndex, so the tests notice if the two disagree.
QList<bool> checkedItems(const TRadioGroup* group) {
    QList<bool> checked;
    for (int index = 0; index < group->count(); ++index) {
        checked << group->item(index)->isChecked();
    }
    return checked;
}

} // namespace

void WindowsTest::boatTypeStartsUnselected() {
    TForm9* boatType = windows_->set.Form9;
    TRadioGroup* group = boatType->RadioGroup1;
    QCOMPARE(group->title(), "Bootstyp wählen");
    QCOMPARE(group->count(), 3);
    QCOMPARE(group->item(0)->text(), "leichter gleiter");
    QCOMPARE(group->item(1)->text(), "gleiter");
    QCOMPARE(group->item(2)->text(), "cruiser");

    // Starts at 0 because -1 is expected: if the step below never ran, the comparison would fail.
    int shownWith = 0;
    QList<bool> checked;
    const ModalRun run = showModally(boatType, [&] {
        shownWith = group->ItemIndex();
        checked = checkedItems(group);
        boatType->close();
    });
    QVERIFY(!run.guardFired);
    QCOMPARE(shownWith, -1);
    QCOMPARE(checked, (QList<bool>{false, false, false}));
}

void WindowsTest::boatTypeKeepsSelection_data() {
    // The clicks are made in the order listed; the other two columns are what the window has to
    // show after it is opened again.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("itemIndex");
    QTest::addColumn<QList<bool>>("checked");
    QTest::newRow("cruiser") << QList<int>{2} << 2 << QList<bool>{false, false, true};
    QTest::newRow("leichter gleiter") << QList<int>{0} << 0 << QList<bool>{true, false, false};
    QTest::newRow("a second choice replaces the first")
        << QList<int>{2, 0} << 0 << QList<bool>{true, false, false};
    QTest::newRow("clicking the chosen item keeps it")
        << QList<int>{1, 1} << 1 << QList<bool>{false, true, false};
}

void WindowsTest::boatTypeKeepsSelection() {
    QFETCH(QList<int>, clicks);
    QFETCH(int, itemIndex);
    QFETCH(QList<bool>, checked);
    TForm9* boatType = windows_->set.Form9;
    TRadioGroup* group = boatType->RadioGroup1;
    ModalRun run = showModally(boatType, [&] {
        // Nothing is read in this first run. The choice is looked at only after closing and
        // reopening, so it has to outlive the window being closed.
        for (int index : clicks) {
            clickItem(group->item(index));
        }
        boatType->close();
    });
    QVERIFY(!run.guardFired);

    // -2 is neither an item nor the -1 for no choice, so a second run that read nothing cannot
    // pass.
    int reopenedWith = -2;
    QList<bool> reopenedChecked;
    run = showModally(boatType, [&] {
        reopenedWith = group->ItemIndex();
        reopenedChecked = checkedItems(group);
        boatType->close();
    });
    QVERIFY(!run.guardFired);
    QCOMPARE(reopenedWith, itemIndex);
    QCOMPARE(reopenedChecked, checked);
}

} // namespace velkaro::testing
