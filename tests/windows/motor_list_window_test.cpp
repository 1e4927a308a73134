// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/windows/reference_windows.h"

#include "resources/resources.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTestEventList>
#include <QTextBlock>

namespace velkaro::testing {

// Checks the window with the engine list: that it shows motorlist.txt unchanged, refuses edits,
// lets text be copied, and keeps its scroll position, selection and focus from one showing to the
// next. Most tests act on the window inside the step given to showModally, store what they see and
// compare it after the window has closed. The window and the clipboard outlast a single step, so
// tests that use the clipboard set or clear it first.
void WindowsTest::motorListIsTheResourceUnchanged() {
    showOnce(windows_->set.Form6);
    QPlainTextEdit* memo = windows_->set.Form6->Memo1;
    QCOMPARE(memo->document()->blockCount(), 865);
    QString stored = QString::fromUtf8(resourceBytes(QStringLiteral("motorlist.txt")));
    QVERIFY(stored.endsWith(QLatin1Char('\n'))); // ends the last line, starts no other
    stored.chop(1);
    QCOMPARE(memo->toPlainText(), stored);
}

void WindowsTest::motorListLines_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("first line") << 1 << "Mariner\t2-stroke\t20\t1999\t2,25";
    QTest::newRow("power with a note") << 4 << "Mariner\t2-stroke\t30(644cc)\t1999\t2";
    QTest::newRow("brand and year only, tabs kept") << 43 << "Mariner\t\t\t2000\t";
    QTest::newRow("no gear ratio ends with a tab") << 498 << "Yamaha\tV-Max\t225\t2003\t";
    QTest::newRow("repeated line, first time") << 531 << "Yamaha\tV-Max\t200\t2004\t1,86";
    QTest::newRow("repeated line, second time") << 532 << "Yamaha\tV-Max\t200\t2004\t1,86";
    QTest::newRow("brand with a trailing blank") << 801 << "Honda \t4-Stroke\t225\t2004\t1,87";
    QTest::newRow("last line") << 865 << "Evinrude\tEFI\t175\t2005\t1,86";
}

void WindowsTest::motorListLines() {
    QFETCH(int, line);
    QFETCH(QString, text);
    showOnce(windows_->set.Form6);
    // Blocks are numbered from 0, hence the - 1. A line past the end gives an invalid block with
    // empty text, which fails the comparison.
    QCOMPARE(windows_->set.Form6->Memo1->document()->findBlockByNumber(line - 1).text(), text);
}

void WindowsTest::motorListRefusesEditing_data() {
    // The keys are only recorded here; motorListRefusesEditing plays them on the open window.
    QTest::addColumn<QTestEventList>("keys");
    QTestEventList typing;
    typing.addKeyClicks(QStringLiteral("Suzuki 2,09"));
    typing.addKeyClick(Qt::Key_Return);
    QTest::newRow("typing") << typing;
    QTestEventList backspace;
    // The cursor has to go to the end first, as a backspace at the very start would have nothing
    // to delete even in an editable field.
    backspace.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    backspace.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("backspace at the end") << backspace;
    QTestEventList deleting;
    deleting.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    deleting.addKeyClick(Qt::Key_Delete);
    QTest::newRow("deleting everything") << deleting;
    QTestEventList cutting;
    cutting.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    cutting.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    QTest::newRow("cutting everything") << cutting;
    QTestEventList pasting;
    // Both usual shortcuts for pasting are tried, one after the other.
    pasting.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    pasting.addKeyClick(Qt::Key_Insert, Qt::ShiftModifier);
    QTest::newRow("pasting") << pasting;
}

void WindowsTest::motorListRefusesEditing() {
    QFETCH(QTestEventList, keys);
    TForm6* list = windows_->set.Form6;
    // Pasting needs text on the clipboard; with an empty one the pasting row would pass even if
    // the list could be edited.
    QGuiApplication::clipboard()->setText(QStringLiteral("Suzuki\t4-Stroke\t300\t2005\t2,59"));
    QString before;
    QString after;
    const ModalRun run = showModally(list, [&] {
        before = list->Memo1->toPlainText();
        list->Memo1->setFocus();
        keys.simulate(list->Memo1);
        after = list->Memo1->toPlainText();
        click(list->Button1);
    });
    QVERIFY(!run.guardFired);
    QVERIFY(before.size() > 20000); // the list, not an empty field
    QVERIFY(after == before);       // no QCOMPARE: a failure would print the whole list
}

void WindowsTest::motorListSelectsAndCopies() {
    TForm6* list = windows_->set.Form6;
    // Whatever an earlier test left on the clipboard must not pass for the copied line.
    QGuiApplication::clipboard()->clear();
    const ModalRun run = showModally(list, [&] {
        list->Memo1->setFocus();
        // To the very start, then select to the end of that line, then copy. The selection stops
        // before the line break, so the expected text has none.
        QTest::keyClick(list->Memo1, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(list->Memo1, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(list->Memo1, Qt::Key_C, Qt::ControlModifier);
        click(list->Button1);
    });
    QVERIFY(!run.guardFired);
    QCOMPARE(QGuiApplication::clipboard()->text(), "Mariner\t2-stroke\t20\t1999\t2,25");
}

void WindowsTest::motorListKeepsScrollAndSelection() {
    TForm6* list = windows_->set.Form6;
    QPlainTextEdit* memo = list->Memo1;
    // Focus given to a window that is not active yet goes to its first
    // control once it is; so each step waits for the window to be active.
    ModalRun run = showModally(list, [&] {
        QVERIFY(QTest::qWaitForWindowActive(list));
        memo->setFocus();
        QTextCursor line424(memo->document()->findBlockByNumber(423));
        line424.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        memo->setTextCursor(line424);
        // Set after the cursor, because placing the cursor can scroll the view by itself.
        memo->verticalScrollBar()->setValue(300);
        list->close(); // the title bar's close box
    });
    QVERIFY(!run.guardFired);
    QVERIFY(!list->isVisible());

    QString selected;
    // A scroll bar left at its start would read 0, so -1 shows that the second step never got this
    // far.
    int scrolledTo = -1;
    QString focus;
    // This run only reads and sets nothing, so the values must come from the first showing.
    run = showModally(list, [&] {
        QVERIFY(QTest::qWaitForWindowActive(list));
        selected = memo->textCursor().selectedText();
        scrolledTo = memo->verticalScrollBar()->value();
        // Without a focused control the name stays empty, and the comparison below fails instead
        // of a null pointer being followed.
        focus = list->focusWidget() ? list->focusWidget()->objectName() : QString();
        list->close();
    });
    QVERIFY(!run.guardFired);
    QCOMPARE(selected, "Mercury\tVerado\t275\t2005\t1,85");
    QCOMPARE(scrolledTo, 300);
    QCOMPARE(focus, "Memo1");
}

} // namespace velkaro::testing
