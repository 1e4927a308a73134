// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/dialogs.h"
#include "tests/windows/reference_windows.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextLayout>

namespace velkaro::testing {

void WindowsTest::usageLinesKeepTheirDesignedWidth_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    // Left and width as the usage window's layout gives them.
    QTest::newRow("Label1") << "Label1" << 32 << 384;
    QTest::newRow("Label2, the widest line") << "Label2" << 8 << 433;
    QTest::newRow("Label5") << "Label5" << 120 << 238;
    QTest::newRow("Label6, doubled blank") << "Label6" << 32 << 381;
    QTest::newRow("Label7") << "Label7" << 88 << 287;
    QTest::newRow("Label8") << "Label8" << 32 << 389;
    QTest::newRow("Label9") << "Label9" << 80 << 298;
    QTest::newRow("Label20, the red line") << "Label20" << 144 << 176;
    QTest::newRow("Label10") << "Label10" << 40 << 356;
    QTest::newRow("Label11") << "Label11" << 32 << 387;
    QTest::newRow("Label12") << "Label12" << 72 << 288;
    QTest::newRow("Label14") << "Label14" << 80 << 286;
    QTest::newRow("Label18") << "Label18" << 104 << 248;
}

void WindowsTest::usageLinesKeepTheirDesignedWidth() {
    QFETCH(QString, name);
    QFETCH(int, left);
    QFETCH(int, width);
    showOnce(form("Form2")); // the lines are fitted at the first showing
    auto* label = control<QLabel>(form("Form2"), name);
    QVERIFY(label);
    QCOMPARE(label->x(), left);
    QCOMPARE(label->width(), width);
    // The text fits the designed width and stands centred in it.
    QVERIFY2(
        QFontMetricsF(label->font()).horizontalAdvance(label->text()) <= width,
        qPrintable(QString::number(QFontMetricsF(label->font()).horizontalAdvance(label->text()))));
    QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

void WindowsTest::focusFrameShowsFromTheStart_data() {
    QTest::addColumn<QString>("window");
    for (const char* name : {"Form2", "Form3", "Form4", "Form5", "Form6"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

// The button that has the focus when its window opens draws its focus frame
// before any key is pressed.
void WindowsTest::focusFrameShowsFromTheStart() {
    QFETCH(QString, window);
    TForm* shown = windows_->byName(window);
    QStyle::State state;
    const ModalRun run = showModally(shown, [&] {
        if (QTest::qWaitForWindowActive(shown)) {
            QStyleOptionButton option;
            option.initFrom(control(shown, QStringLiteral("Button1")));
            state = option.state;
        }
        closeItsWay(shown);
    });
    QVERIFY(!run.guardFired);
    QVERIFY(state & QStyle::State_HasFocus);
    QVERIFY(state & QStyle::State_KeyboardFocusChange);
}

// Every field of every line starts where the same field starts on the other
// lines, and no line wraps: "175Spitfire" and "40big foot" do not push the
// year a column on.
void WindowsTest::motorListColumnsLineUp() {
    TForm* shown = form("Form6");
    auto* memo = control<QPlainTextEdit>(shown, QStringLiteral("Memo1"));
    QStringList problems;
    const ModalRun run = showModally(shown, [&] {
        QTextDocument* document = memo->document();
        QList<qreal> columnStart(5, -1.0);
        const qreal textWidth = memo->viewport()->width() - 2 * document->documentMargin();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            document->documentLayout()->blockBoundingRect(block); // lays the block out
            const QTextLayout* layout = block.layout();
            if (layout->lineCount() != 1) {
                problems << QStringLiteral("wraps: ") + block.text();
                continue;
            }
            const QTextLine line = layout->lineAt(0);
            if (line.naturalTextWidth() > textWidth) {
                problems << QStringLiteral("too wide: ") + block.text();
            }
            const QStringList fields = block.text().split(QLatin1Char('\t'));
            int position = 0;
            for (qsizetype column = 0; column < fields.size() && column < 5; ++column) {
                const qreal x = line.cursorToX(position);
                if (columnStart[column] < 0) {
                    columnStart[column] = x;
                } else if (!qFuzzyCompare(1.0 + x, 1.0 + columnStart[column])) {
                    problems << QStringLiteral("column %1 at %2 instead of %3: %4")
                                    .arg(column)
                                    .arg(x)
                                    .arg(columnStart[column])
                                    .arg(block.text());
                }
                position += static_cast<int>(fields[column].size()) + 1;
            }
        }
        closeItsWay(shown);
    });
    QVERIFY(!run.guardFired);
    QCOMPARE(problems.mid(0, 5), QStringList());
}

// The caption interrupts the frame's top line instead of standing above it.
void WindowsTest::boatTypeCaptionSitsOnTheFrame() {
    QWidget* group = control(form("Form9"), QStringLiteral("RadioGroup1"));
    const QImage image = group->grab().toImage();
    const int line = group->fontMetrics().height() / 2;
    const QColor background = form("Form9")->palette().color(QPalette::Window);
    // The top line, right of the caption, is drawn at mid-caption height.
    QVERIFY2(QColor(image.pixel(group->width() - 20, line)) != background,
             qPrintable(QColor(image.pixel(group->width() - 20, line)).name() +
                        QStringLiteral(" %1 %2").arg(line).arg(image.height())));
    // Above that line the window background shows.
    QCOMPARE(QColor(image.pixel(group->width() - 20, line - 2)), background);
}

// The radio circles' rings are dark enough to see on the button face.
void WindowsTest::boatTypeCirclesStandOut() {
    auto* group = static_cast<TRadioGroup*>(control(form("Form9"), QStringLiteral("RadioGroup1")));
    for (int i = 0; i < group->count(); ++i) {
        QRadioButton* item = group->item(i);
        QStyleOptionButton option;
        option.initFrom(item);
        const QRect ring =
            item->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, item);
        const QImage image = item->grab().toImage();
        int darkest = 255;
        for (int y = ring.top(); y <= ring.bottom(); ++y) {
            for (int x = ring.left(); x <= ring.right(); ++x) {
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
            }
        }
        QVERIFY2(darkest <= 100, qPrintable(QString::number(darkest)));
    }
}

// The filter list shows "Alle Dateien", not "Alle Dateien (*)", and the
// second filter still lets every file through.
void WindowsTest::openDialogShowsFilterDescriptionsOnly() {
    QFileDialog dialog;
    configureFileDialog(dialog,
                        {FileDialogRequest::Kind::Open,
                         QStringLiteral("Propeller-Motor-Daten (*.pmd)|*.pmd|Alle Dateien|*.*")});
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(list);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) {
        shown << list->itemText(i);
    }
    QCOMPARE(shown, (QStringList{"Propeller-Motor-Daten (*.pmd)", "Alle Dateien"}));
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(dialog.nameFilters().constLast().section(QLatin1Char('('), -1), QStringLiteral("*)"));
}

} // namespace velkaro::testing
