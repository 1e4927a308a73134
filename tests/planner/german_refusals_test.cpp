// SPDX-License-Identifier: GPL-3.0-or-later
// Every input the planner refuses, typed into the German window: whatever it
// shows (labels, tooltips, descriptions, cells, error boxes) must be German.
// The core hands its failures over as kinds; an English sentence or a
// velkaro-cli option here means a text slipped through unworded.
#include "planner/advise_tab.h"
#include "planner/planner_window.h"
#include "planner/runs_tab.h"
#include "planner/solve_tab.h"
#include "planner/table_tab.h"
#include "tests/support/scripted_dialogs.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using velkaro::NumberFormat;
using velkaro::planner::PlannerWindow;
using velkaro::testing::ScriptedDialogs;

namespace {

// Words of the core's and velkaro-cli's English texts that no German text
// of the planner uses, and an option name as velkaro-cli spells it.
const QRegularExpression kEnglish(
    QStringLiteral("\\b(the|is|no number|must|lies|outside|above|below|Error|Warning|Cannot|"
                   "Invalid|Floating|overflow|division|range|step|needs|file|not a)\\b|"
                   "--[a-z]"),
    QRegularExpression::CaseInsensitiveOption);

// Every text the window shows or tells a screen reader, with where it is.
QSet<QString> shownTexts(const PlannerWindow& window, const ScriptedDialogs& dialogs) {
    // A set, so that the test can subtract the texts from before a step from those after it. The
    // same text at the same kind of place counts once: a second label with identical wording adds
    // nothing.
    QSet<QString> texts;
    // Joins place and text with ": ", the separator at which the test later cuts the place off
    // again; change both together. Empty texts are dropped, so a widget without a tooltip leaves
    // no entry.
    const auto add = [&texts](const QString& where, const QString& text) {
        if (!text.isEmpty()) {
            texts << where + QStringLiteral(": ") + text;
        }
    };
    // The search goes through the whole widget tree, hidden widgets included, so a reason on a tab
    // that is not in front is collected too.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        const QString name = widget->accessibleName();
        add(name + QStringLiteral(" tooltip"), widget->toolTip());
        add(name + QStringLiteral(" description"), widget->accessibleDescription());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            add(QStringLiteral("label"), label->text());
        }
    }
    // Cells are not widgets, so the loop above cannot see them and the models are asked instead. A
    // table's header views are item views on the same model; the cells they bring up again vanish
    // in the set.
    for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (model == nullptr) {
            continue;
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                // A role the model has no data for gives an empty string, which `add` drops.
                for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole),
                                       int(Qt::AccessibleDescriptionRole)}) {
                    add(QStringLiteral("cell"), model->data(index, role).toString());
                }
            }
        }
    }
    // Errors and warnings share the place "box", so the same sentence in both lists is one entry.
    for (const QString& error : dialogs.errors) {
        add(QStringLiteral("box"), error);
    }
    for (const QString& warning : dialogs.warnings) {
        add(QStringLiteral("box"), warning);
    }
    return texts;
}

} // namespace

using Step = std::function<void(PlannerWindow&, ScriptedDialogs&, const QTemporaryDir&)>;
// Lets QtTest carry a Step in a data column. The macro specialises a Qt template and has to stand
// at global scope, which is why the alias is outside the unnamed namespaces.
Q_DECLARE_METATYPE(Step)

class GermanRefusalsTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest pairs the two slots by name: the one ending in _data runs first, then the other once
    // for each row. Rename them only together.
    void refusedInputsAreWordedInGerman_data();
    void refusedInputsAreWordedInGerman();
};

namespace {

// Only edits the fields and presses no button, so the table's refusals have to appear from the
// edits alone.
void setTable(PlannerWindow& window, const char* pitches, const char* from, const char* to,
              const char* step, const char* gear, const char* slip) {
    auto* tab = window.tableTab;
    tab->pitches->setText(QString::fromUtf8(pitches));
    tab->rpmFrom->setText(QString::fromUtf8(from));
    tab->rpmTo->setText(QString::fromUtf8(to));
    tab->rpmStep->setText(QString::fromUtf8(step));
    tab->gearRatio->setText(QString::fromUtf8(gear));
    tab->slip->setText(QString::fromUtf8(slip));
}

// The texts follow the order of `fields()`: pitch, gear ratio, rpm, slip, speed. An empty text
// marks the value to be solved. The loop runs to the size of `fields()`, which therefore must not
// exceed the five texts. Unlike the table, this tab needs its button pressed.
void solve(PlannerWindow& window, const std::array<const char*, 5>& texts) {
    const auto fields = window.solveTab->fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i]->setText(QString::fromUtf8(texts[i]));
    }
    QTest::mouseClick(window.solveTab->compute, Qt::LeftButton);
}

void advise(PlannerWindow& window, const std::array<const char*, 6>& texts) {
    auto* tab = window.adviseTab.get();
    const std::array<QLineEdit*, 6> fields = {tab->pitch, tab->gearRatio, tab->engineRpm,
                                              tab->gps,   tab->bandFrom,  tab->bandTo};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i]->setText(QString::fromUtf8(texts[i]));
    }
}

// Writes `bytes` into a file and opens it as runs.
Step openRuns(const QByteArray& bytes) {
    // `bytes` is captured by value, because the step runs after the function that built the rows
    // has returned.
    return [bytes](PlannerWindow& window, ScriptedDialogs& dialogs, const QTemporaryDir& folder) {
        const QString name = folder.filePath(QStringLiteral("runs.csv"));
        QFile file(name);
        // On failure QVERIFY returns from this lambda only, not from the test; the test asks for
        // `currentTestFailed()` after the step for that reason.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes to disk before the window reads the file.
        file.close();
        // The answer has to be queued before the click that makes the window ask for a file.
        dialogs.fileAnswers.push_back(name);
        QTest::mouseClick(window.runsTab->openRuns, Qt::LeftButton);
    };
}

Step openPmd(const QByteArray& bytes, bool create) {
    return [bytes, create](PlannerWindow& window, ScriptedDialogs&, const QTemporaryDir& folder) {
        const QString name = folder.filePath(QStringLiteral("boat.pmd"));
        // Without `create` the path names nothing, which is the missing file; with `create` and no
        // bytes the file exists but is empty.
        if (create) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        window.openPmd(name);
    };
}

Step table(const char* pitches, const char* from, const char* to, const char* step,
           const char* gear, const char* slip) {
    // This copies the pointers, not the characters. The rows pass string literals, which live as
    // long as the program; a temporary's text would be gone when the step runs.
    return [=](PlannerWindow& window, ScriptedDialogs&, const QTemporaryDir&) {
        setTable(window, pitches, from, to, step, gear, slip);
    };
}

Step solving(std::array<const char*, 5> texts) {
    return [texts](PlannerWindow& window, ScriptedDialogs&, const QTemporaryDir&) {
        solve(window, texts);
    };
}

// Pitch and gear ratio of the runs are entered on the solve tab, so a faulty setup is made by
// passing another `gear`.
Step runs(std::vector<velkaro::RunInputs> given, const char* gear = "2") {
    return [given, gear](PlannerWindow& window, ScriptedDialogs&, const QTemporaryDir&) {
        window.solveTab->pitch->setText(QStringLiteral("21"));
        window.solveTab->gearRatio->setText(QString::fromUtf8(gear));
        window.runsTab->setInputs(given);
    };
}

Step advising(std::array<const char*, 6> texts) {
    return [texts](PlannerWindow& window, ScriptedDialogs&, const QTemporaryDir&) {
        advise(window, texts);
    };
}

} // namespace

void GermanRefusalsTest::refusedInputsAreWordedInGerman_data() {
    QTest::addColumn<Step>("step");
    // The table: every field fault, every grid problem, a failed cell.
    QTest::newRow("table: pitch list with a letter")
        << table("19;2x", "3000", "6000", "500", "2", "10");
    // The window is built with a decimal comma, so the point is the fault here.
    QTest::newRow("table: gear ratio with a point")
        << table("21", "3000", "6000", "500", "1.85", "10");
    QTest::newRow("table: gear ratio 0") << table("21", "3000", "6000", "500", "0", "10");
    QTest::newRow("table: slip 100") << table("21", "3000", "6000", "500", "2", "100");
    QTest::newRow("table: two gear ratios") << table("21", "3000", "6000", "500", "1;2", "10");
    QTest::newRow("table: step 0") << table("21", "3000", "6000", "0", "2", "10");
    QTest::newRow("table: from above to") << table("21", "6000", "3000", "500", "2", "10");
    QTest::newRow("table: range of two parts") << table("17:25", "3000", "6000", "500", "2", "10");
    QTest::newRow("table: range of letters") << table("a:b:c", "3000", "6000", "500", "2", "10");
    // Pitches from 1 to 1000 by 0,001 are 999001 values and 1000 to 6000 rpm by 1 are 5001,
    // together almost 5 billion cells.
    QTest::newRow("table: too many cells") << table("1:1000:0,001", "1000", "6000", "1", "2", "10");
    // 1E307 still fits a double, whose limit is about 1,8E308, but times 5500 it would be 5,5E310.
    // The step of 4500 leaves just two speeds, 1000 and 5500 rpm.
    QTest::newRow("table: a cell that overflows")
        << table("1E307", "1000", "5500", "4500", "1", "0");
    QTest::newRow("table: a slip outside 0 to 60") << table("21", "3000", "6000", "500", "2", "75");
    // Lösen: each refusal, a failure, the warnings.
    QTest::newRow("solve: two fields empty") << solving({"21", "", "5600", "", "72"});
    QTest::newRow("solve: pitch no number") << solving({"abc", "2", "5600", "", "72"});
    QTest::newRow("solve: gear ratio 0") << solving({"21", "0", "5600", "", "72"});
    QTest::newRow("solve: slip 100") << solving({"21", "2", "", "100", "72"});
    QTest::newRow("solve: speed that overflows") << solving({"1E307", "1", "1000", "0", ""});
    // 21 in at 2:1 and 5600 rpm give 89,6 km/h in theory; 200 km/h over ground would be a slip of
    // about -123 %.
    QTest::newRow("solve: solved slip below zero") << solving({"21", "2", "5600", "", "200"});
    // A slip of 150 % makes the factor 1 - 1,5 = -0,5, so the pitch that yields 72 km/h is
    // negative.
    QTest::newRow("solve: solved pitch below zero") << solving({"", "2", "5600", "150", "72"});
    // Messfahrten: faulty texts, a failed run, a faulty setup.
    QTest::newRow("runs: rpm no number") << runs({{"abc", "68,5", ""}});
    QTest::newRow("runs: GPS back no number") << runs({{"5500", "68,5", "x"}});
    // In theory 5000 rpm give 80 km/h with this setup, so 200 is two and a half times as fast.
    QTest::newRow("runs: GPS far above the theory") << runs({{"5000", "200", ""}});
    QTest::newRow("runs: a run that fails") << runs({{"5500", "40", "1E306"}});
    QTest::newRow("runs: setup gear ratio 0") << runs({{"5500", "40", ""}}, "0");
    // Propeller wählen: the fields and the band.
    QTest::newRow("advise: pitch no number") << advising({"x", "2", "5500", "70", "5000", "6000"});
    QTest::newRow("advise: gear ratio 0") << advising({"21", "0", "5500", "70", "5000", "6000"});
    QTest::newRow("advise: band upside down")
        << advising({"21", "2", "5500", "70", "6000", "5000"});
    QTest::newRow("advise: band no number") << advising({"21", "2", "5500", "70", "abc", "6000"});
    QTest::newRow("advise: above the band") << advising({"21", "2", "6500", "70", "5000", "6000"});
    // 4000 rpm give 64 km/h in theory. GPS 50 keeps the slip positive, at about 22 %, so the band
    // is what remains to object to; the 70 of the other rows would exceed the theory.
    QTest::newRow("advise: below the band") << advising({"21", "2", "4000", "50", "5000", "6000"});
    // CSV import of runs, and the runs file's every refusal.
    QTest::newRow("runs file: a letter") << openRuns("rpm,gps_out,gps_back\r\n4500,fast,60\r\n");
    QTest::newRow("runs file: no header") << openRuns("5000,66,\r\n");
    QTest::newRow("runs file: four fields") << openRuns("rpm,gps_out,gps_back\r\n1,2,3,4\r\n");
    QTest::newRow("runs file: unclosed quote") << openRuns("rpm,gps_out,gps_back\r\n\"5000,66\r\n");
    QTest::newRow("runs file: quote in a field")
        << openRuns("rpm,gps_out,gps_back\r\n50\"00,66,\r\n");
    QTest::newRow("runs file: after the closing quote")
        << openRuns("rpm,gps_out,gps_back\r\n\"5000\"x,66,\r\n");
    // The calculator's data file.
    QTest::newRow("data file: missing") << openPmd({}, false);
    QTest::newRow("data file: empty") << openPmd({}, true);
    // The length is given because the constructor would otherwise stop at the first zero byte. The
    // literal is split because "\x00" followed directly by 58 would be read as one longer hex
    // escape.
    QTest::newRow("data file: cut off") << openPmd(QByteArray("\x04\x00\x00\x00"
                                                              "58",
                                                              6),
                                                   true);
}

void GermanRefusalsTest::refusedInputsAreWordedInGerman() {
    QFETCH(Step, step);
    ScriptedDialogs dialogs;
    // `dialogs` is declared first and so outlives the window that was given it.
    PlannerWindow window(dialogs, NumberFormat{','});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A new folder for each row, so no file of an earlier row can be found.
    QTemporaryDir folder;
    const QSet<QString> before = shownTexts(window, dialogs);
    step(window, dialogs, folder);
    if (QTest::currentTestFailed()) {
        return;
    }
    // Read right after the step, without waiting: a reason that arrived later through the event
    // loop would be missed.
    const QSet<QString> after = shownTexts(window, dialogs);
    // The step must have shown a reason somewhere, or the row tests nothing.
    QVERIFY(!(after - before).isEmpty());
    // All texts are searched, not just the new ones, so the window's standing texts are checked
    // along with the refusal. Offenders are gathered first, and one failure lists them all with
    // their places.
    QStringList english;
    for (const QString& text : after) {
        // The part after the place, so that the place's own name never counts.
        if (kEnglish.match(text.section(QStringLiteral(": "), 1)).hasMatch()) {
            english << text;
        }
    }
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(GermanRefusalsTest)
#include "german_refusals_test.moc"
