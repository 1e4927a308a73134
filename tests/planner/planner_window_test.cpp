// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/chart_tab.h"
#include "planner/live_tab.h"
#include "planner/planner_window.h"
#include "planner/runs_tab.h"
#include "planner/solve_tab.h"
#include "planner/table_tab.h"
#include "planner/translation.h"
#include "tests/support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QAreaSeries>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QValueAxis>

#include <sys/resource.h>

#include <csignal>
#include <memory>

using velkaro::NumberFormat;
using velkaro::planner::PlannerWindow;
using velkaro::planner::RunsTab;
using velkaro::testing::ScriptedDialogs;

namespace {

// Drives a planner window through its fields and buttons and compares what it shows or saves with
// velkaro-cli's output, hand-worked figures, or fixed German and English texts. Tests type into
// fields and read labels, models, series or files straight away; file dialogs and questions are
// answered from a script filled before the click. Pitch and gear ratio from the solve tab feed the
// measured runs, and the table's inputs feed the chart, so a test of one tab often fills another.
// Window and script are new for every test row; one temporary folder serves the whole run.
const NumberFormat kComma{','};

// What velkaro-cli prints to standard output, with a decimal comma.
QByteArray cli(const QStringList& arguments) {
    // The separator option goes ahead of the caller's arguments, whose first entry is the
    // subcommand. A program that cannot be started yields an empty array.
    QProcess process;
    process.start(QStringLiteral(VELKARO_CLI_PATH),
                  QStringList{QStringLiteral("--decimal-separator"), QStringLiteral(",")} +
                      arguments);
    // Blocks until the program has ended, for at most 30 s, so that the read below gets the
    // complete output.
    process.waitForFinished(30000);
    return process.readAllStandardOutput();
}

// The fields of one CSV line (quotes as velkaro-cli writes them).
QStringList csvFields(const QString& line) {
    // Starting with one empty field makes an empty line one field and lets a trailing comma add an
    // empty last one. Commas inside quotes stay in their field, which a decimal comma depends on:
    // 21,"79,21" gives the two fields 21 and 79,21.
    QStringList fields{QString()};
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (ch == QLatin1Char('"')) {
            // Inside quotes a doubled quote stands for one quote character, and both are consumed
            // here: "a""b" becomes a"b. A lone quote opens or closes the quoted part and is not
            // kept.
            if (quoted && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                fields.back() += ch;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (ch == QLatin1Char(',') && !quoted) {
            fields << QString();
        } else {
            fields.back() += ch;
        }
    }
    return fields;
}

// A file that cannot be opened reads as no bytes, the same as an empty file. Callers therefore
// compare with exact contents or ask for a size above 0.
QByteArray fileBytes(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The core's arithmetic failures as the German window words them; velkaro-cli
// keeps its English.
QString inGerman(const QString& cliError) {
    // The lookup needs the whole sentence, full stop included. A text without an entry comes back
    // unchanged, so an error that lacks a German wording shows up as a readable mismatch in the
    // comparison.
    const QMap<QString, QString> german{
        {QStringLiteral("Invalid floating point operation."),
         QStringLiteral("Ungültige Gleitkommaoperation.")},
        {QStringLiteral("Floating point division by zero."),
         QStringLiteral("Gleitkommadivision durch Null.")},
        {QStringLiteral("Floating point overflow."), QStringLiteral("Gleitkommaüberlauf.")}};
    return german.value(cliError, cliError);
}

// Types the six inputs as a user would write them, with decimal commas. The window may pass
// through odd combinations between two of these calls; what counts is the state after the last
// one. Callers read the table right afterwards without running the event loop, so the window has
// to recompute inside the text change itself.
void setTable(PlannerWindow& window, const QString& pitches, const QString& from, const QString& to,
              const QString& step, const QString& gear, const QString& slip) {
    auto* tab = window.tableTab;
    tab->pitches->setText(pitches);
    tab->rpmFrom->setText(from);
    tab->rpmTo->setText(to);
    tab->rpmStep->setText(step);
    tab->gearRatio->setText(gear);
    tab->slip->setText(slip);
}

} // namespace

// QtTest calls the private slots in the order they are declared and takes the rows of a test from
// the slot of the same name ending in _data. init() and cleanup() surround every row, so what one
// row types into the window cannot reach the next.
class PlannerWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        // The dialogs must exist first: the window is constructed with a reference to them.
        dialogs = std::make_unique<ScriptedDialogs>();
        window = std::make_unique<PlannerWindow>(*dialogs, kComma);
        // Shown, so that clicks land where the layouts put the controls.
        window->show();
        // A failed check here keeps the test function itself from running.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        // Reverse order of init(): the window goes while the dialogs it was given are still alive.
        window.reset();
        dialogs.reset();
    }

    void tableCellsAreTheClisCells_data();
    void tableCellsAreTheClisCells();
    void workedExampleCell();
    void invalidInputIsMarkedAtTheField_data();
    void invalidInputIsMarkedAtTheField();
    void unusualValuesAreComputedAndMarked_data();
    void unusualValuesAreComputedAndMarked();
    void otherTabsRefuseFaultyFields();
    void csvExportIsTheClisCsv();
    void copyGivesTabSeparatedCells();
    void solveFillsTheEmptyField_data();
    void solveFillsTheEmptyField();
    void solveRefusesAndWarns_data();
    void solveRefusesAndWarns();
    void runsAreTheClisSlips();
    void malformedRunsFileIsRefusedAndTableKept();
    void runsFileRoundTrip();
    void pmdFileFillsTheTabs();
    void pdfHoldsTitleAndCell();
    void chartHasALinePerPitch();
    void chartTellsThirtyPitchesApart();
    void englishTextsUnderAnEnglishLocale();
    void altKeysAreUniqueInEachLanguage_data();
    void altKeysAreUniqueInEachLanguage();
    void qtDialogsSpeakTheWindowsLanguage();
    void inputsAreRememberedAndReset();
    void f1OpensTheHelpPageAndFieldsTellTheirUnits();
    void tableIsOneTabStop();
    void takenRunsAreAddedOnce();
    void savesAskAndAddTheExtension_data();
    void savesAskAndAddTheExtension();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void longListsKeepTheWindowNarrow();
    void bandKeystrokeDrawsWhatARedrawDraws();
    void chartDrawsAHundredPitchesAndSaysSo();

  private:
    // Fills in inputs before handing out the button, so that there is something to save. It can
    // still be const because only the unique_ptr is const here, not the window it points to.
    QPushButton* saveButton(const QString& which) const;

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<PlannerWindow> window;
    // One folder for all tests, removed with the test object. Files outlive the test row that
    // wrote them, so tests use names of their own.
    QTemporaryDir folder;
};

void PlannerWindowTest::tableCellsAreTheClisCells_data() {
    QTest::addColumn<QString>("pitches");
    QTest::addColumn<QString>("gear");
    QTest::addColumn<QString>("slip");
    QTest::addColumn<bool>("cupped");
    // unit is the position in the window's unit box, unitOption is velkaro-cli's word for the same
    // unit. A row has to name a matching pair: 0 and kmh, 1 and mph, 2 and kn.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("unitOption");
    // 1,25 in at gear 1 and 1000 rpm is 1,905 km/h: a tie at the rounding.
    QTest::newRow("tie, overflow") << "1,25;21;1E307"
                                   << "1"
                                   << "0" << false << 0 << "kmh";
    // 17:25:2 stands for five pitches; with the four engine speeds of the test that makes 20
    // cells.
    QTest::newRow("range with cup in knots") << "17:25:2"
                                             << "2"
                                             << "12" << true << 2 << "kn";
    // A slip of 75 lies beyond the usual 60, so the speeds of this row are expected with their
    // warning mark.
    QTest::newRow("unusual slip, computed, mph") << "21"
                                                 << "1,5"
                                                 << "75" << false << 1 << "mph";
}

void PlannerWindowTest::tableCellsAreTheClisCells() {
    QFETCH(QString, pitches);
    QFETCH(QString, gear);
    QFETCH(QString, slip);
    QFETCH(bool, cupped);
    QFETCH(int, unit);
    QFETCH(QString, unitOption);
    // 1000 to 5500 in steps of 1500 gives four rows: 1000, 2500, 4000 and 5500. The same range is
    // spelled out in the arguments below, so both have to be changed together.
    setTable(*window, pitches, QStringLiteral("1000"), QStringLiteral("5500"),
             QStringLiteral("1500"), gear, slip);
    window->tableTab->cupped->setChecked(cupped);
    window->tableTab->unit->setCurrentIndex(unit);
    QStringList args{QStringLiteral("table"),
                     QStringLiteral("--pitch"),
                     pitches,
                     QStringLiteral("--rpm"),
                     QStringLiteral("1000:5500:1500"),
                     QStringLiteral("--gear"),
                     gear,
                     QStringLiteral("--slip"),
                     slip,
                     QStringLiteral("--unit"),
                     unitOption,
                     QStringLiteral("--format"),
                     QStringLiteral("csv")};
    if (cupped) {
        args << QStringLiteral("--cup");
    }
    // The output ends in a line break; skipping empty parts keeps that from counting as one more
    // line.
    const QStringList lines =
        QString::fromUtf8(cli(args)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QAbstractItemModel* model = window->tableTab->speeds->model();
    // The first line holds the column names, hence one less. This check comes first because the
    // index arithmetic in the loop relies on the grid having as many cells as there are data
    // lines.
    QCOMPARE(model->rowCount() * model->columnCount(), lines.size() - 1);
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = csvFields(lines[i]);
        // A speed computed from the defaults is marked "*", as the text table has it.
        const QString expected = !fields[7].isEmpty()  ? inGerman(fields[7])
                                 : fields[6].isEmpty() ? fields[5]
                                                       : fields[5] + QLatin1Char('*');
        const int row = (i - 1) / model->columnCount(), column = (i - 1) % model->columnCount();
        // Field 0 is the pitch and field 2 the engine speed, so a swapped row and column fails
        // here before any speed is compared.
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), fields[0]);
        QCOMPARE(model->headerData(row, Qt::Vertical).toString(), fields[2]);
        const QModelIndex cell = model->index(row, column);
        QCOMPARE(cell.data().toString(), expected);
        // The reason behind a warned or refused cell is its tooltip.
        const QString reason = fields[7].isEmpty() ? fields[6] : inGerman(fields[7]);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), reason);
    }
}

void PlannerWindowTest::workedExampleCell() {
    // 21 in, gear 2, 5500 rpm, 10 % slip: 79,21 km/h, 49,23 mph, 42,77 knots.
    setTable(*window, QStringLiteral("21"), QStringLiteral("5500"), QStringLiteral("5500"),
             QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10"));
    // In km/h: 2,54 * 21 * 60 * 5500 / 2 / 100000 is 88,011 without slip; less 10 % leaves
    // 79,2099, shown as 79,21. The order follows the unit box.
    const QStringList expected{QStringLiteral("79,21"), QStringLiteral("49,23"),
                               QStringLiteral("42,77")};
    // The headers' units, in their tooltips.
    QAbstractItemModel* model = window->tableTab->speeds->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("21 Zoll"));
    QCOMPARE(model->headerData(0, Qt::Vertical, Qt::ToolTipRole).toString(),
             QStringLiteral("5500 U/min"));
    // The model is asked for again on each pass, so the check holds whether a change of unit
    // refills the model or replaces it.
    for (int unit = 0; unit < 3; ++unit) {
        window->tableTab->unit->setCurrentIndex(unit);
        QCOMPARE(window->tableTab->speeds->model()->index(0, 0).data().toString(), expected[unit]);
    }
}

void PlannerWindowTest::invalidInputIsMarkedAtTheField_data() {
    // The index of the field in the test's array: 0 pitch, 1 to 3 engine speed from, to and step,
    // 4 gear ratio, 5 slip.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("rpm that is no number") << 1 << "drei"
                                           << "Drehzahl von: keine Zahl";
    // A step of 0 would never get from the lower engine speed to the upper one.
    QTest::newRow("step zero") << 3 << "0"
                               << "Drehzahl Schritt: die Schrittweite muss über 0 liegen";
    QTest::newRow("malformed pitch range") << 0 << "17:25"
                                           << "Steigung: ein Bereich ist VON:BIS:SCHRITT";
    QTest::newRow("two gear ratios") << 4 << "2;2,5"
                                     << "Untersetzung: hier gilt nur ein Wert";
    // 20000 pitches times the seven engine speeds the window starts with, 3000 to 6000 in steps of
    // 500, are 140000 cells. The reason names the speeds and not a field, since pitch and engine
    // speed share the blame.
    QTest::newRow("over the cell limit") << 0 << "1:20000:1"
                                         << "Geschwindigkeiten: 140000 Zellen, mehr als 10000";
    // No cell is computed from a default in place of what was typed.
    QTest::newRow("letters in a pitch list") << 0 << "19;2x;23"
                                             << "Steigung: keine Zahl";
    QTest::newRow("empty entry in a pitch list") << 0 << "19;;23"
                                                 << "Steigung: keine Zahl";
    QTest::newRow("pitch zero") << 0 << "0;21"
                                << "Steigung: muss über 0 liegen";
    // The point is refused outright, neither skipped as a group separator nor taken for the
    // decimal sign.
    QTest::newRow("decimal point in a comma locale") << 4 << "1.85"
                                                     << "Untersetzung: keine Zahl";
    QTest::newRow("gear ratio zero") << 4 << "0"
                                     << "Untersetzung: muss über 0 liegen";
    QTest::newRow("negative gear ratio") << 4 << "-2"
                                         << "Untersetzung: muss über 0 liegen";
    QTest::newRow("letters in the slip") << 5 << "1o"
                                         << "Schlupf: keine Zahl";
    QTest::newRow("full slip") << 5 << "100"
                               << "Schlupf: muss unter 100 % liegen";
    QTest::newRow("slip above full") << 5 << "150"
                                     << "Schlupf: muss unter 100 % liegen";
    QTest::newRow("engine speed zero") << 1 << "0"
                                       << "Drehzahl von: muss über 0 liegen";
}

void PlannerWindowTest::invalidInputIsMarkedAtTheField() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    auto* tab = window->tableTab;
    // The order here gives the field numbers in the data rows their meaning, and the list of
    // corrected texts further down follows it as well.
    const std::array<QLineEdit*, 6> fields{tab->pitches, tab->rpmFrom,   tab->rpmTo,
                                           tab->rpmStep, tab->gearRatio, tab->slip};
    // One field is changed and the other five keep the valid values the window starts with, so the
    // reason can come from this field alone.
    fields[static_cast<std::size_t>(field)]->setText(typed);
    QCOMPARE(tab->problem->text(), reason);
    QCOMPARE(tab->problem->accessibleDescription(), reason);
    // The old table must not stay on screen next to a refused input, and with no cells there is
    // nothing to export.
    QCOMPARE(tab->speeds->model()->rowCount(), 0);
    QVERIFY(!tab->exportCsv->isEnabled());
    // Faults are reported beside the fields. A dialog would interrupt somebody who is halfway
    // through typing a number.
    QVERIFY(dialogs->warnings.isEmpty() && dialogs->errors.isEmpty());
    // The field at fault is framed and tells its reason to a screen reader.
    QLineEdit* const faulty = reason.startsWith(QStringLiteral("Geschwindigkeiten"))
                                  ? nullptr
                                  : fields[static_cast<std::size_t>(field)];
    // For the cell limit faulty is null, which equals no field, so the loop then demands that none
    // is framed. A solid frame stands for a refused input, a dashed one for an unusual input that
    // is computed all the same.
    for (QLineEdit* edit : fields) {
        QCOMPARE(edit->styleSheet().contains(QStringLiteral("solid")), edit == faulty);
        QCOMPARE(edit->accessibleDescription().startsWith(reason), edit == faulty);
    }
    // Corrected, the table is back and the marks are gone.
    fields[static_cast<std::size_t>(field)]->setText(std::array<QString, 6>{
        "19;21", "3000", "6000", "500", "2", "10"}[static_cast<std::size_t>(field)]);
    QVERIFY(tab->problem->text().isEmpty());
    QVERIFY(tab->speeds->model()->rowCount() > 0);
    for (QLineEdit* edit : fields) {
        QVERIFY(edit->styleSheet().isEmpty());
    }
}

void PlannerWindowTest::unusualValuesAreComputedAndMarked_data() {
    QTest::addColumn<QString>("slip");
    QTest::addColumn<bool>("marked");
    QTest::newRow("usual") << "10" << false;
    // 60 still belongs to the usual range; the two rows below lie outside it, one above and one
    // under 0.
    QTest::newRow("edge of usual") << "60" << false;
    QTest::newRow("above usual") << "75" << true;
    QTest::newRow("negative") << "-5" << true;
}

void PlannerWindowTest::unusualValuesAreComputedAndMarked() {
    QFETCH(QString, slip);
    QFETCH(bool, marked);
    setTable(*window, QStringLiteral("21"), QStringLiteral("5500"), QStringLiteral("5500"),
             QStringLiteral("1"), QStringLiteral("2"), slip);
    auto* tab = window->tableTab;
    // From 5500 to 5500 is a single row. It has to be there for an unusual slip too, and exporting
    // stays possible: the warning informs and does not block.
    QCOMPARE(tab->speeds->model()->rowCount(), 1);
    QCOMPARE(tab->exportCsv->isEnabled(), true);
    QCOMPARE(tab->slip->styleSheet().contains(QStringLiteral("dashed")), marked);
    QCOMPARE(tab->problem->text(),
             marked ? QStringLiteral("Schlupf: außerhalb von 0 bis 60 %, ungewöhnlich; trotzdem "
                                     "berechnet")
                    : QString());
    // The same rule in the other tabs: a band and a solved slip.
    window->chartTab->bandFrom->setText(slip);
    // With a slip of 60 or 75 this band runs downwards, to 20. The dashed frame is still expected
    // to depend on the value in the field alone.
    window->chartTab->bandTo->setText(QStringLiteral("20"));
    window->tabs->setCurrentWidget(window->chartTab);
    QCOMPARE(window->chartTab->bandFrom->styleSheet().contains(QStringLiteral("dashed")), marked);
}

void PlannerWindowTest::otherTabsRefuseFaultyFields() {
    // A band field that is no number draws no band and says why.
    window->tabs->setCurrentWidget(window->chartTab);
    window->chartTab->bandFrom->setText(QStringLiteral("abc"));
    window->chartTab->bandTo->setText(QStringLiteral("15"));
    // The lower end is at fault and the upper one is fine, which must not lead to a band drawn
    // from the valid half.
    QCOMPARE(window->chartTab->bandHint->text(), QStringLiteral("Schlupfband von: keine Zahl"));
    QVERIFY(window->chartTab->bandFrom->styleSheet().contains(QStringLiteral("solid")));
    // Bands are the chart's area series; lines for the pitches may be there and are passed over.
    for (QAbstractSeries* series : window->chartTab->chartView->chart()->series()) {
        QVERIFY(!qobject_cast<QAreaSeries*>(series));
    }
    // A run whose engine speed or GPS is no number is not computed; a GPS above
    // the theory is computed and marked.
    window->solveTab->pitch->setText(QStringLiteral("21"));
    // The measured runs have no pitch or gear ratio of their own and take both from the solve tab.
    window->solveTab->gearRatio->setText(QStringLiteral("2"));
    // The three texts of a run are engine speed, GPS out and GPS back. For the last run the theory
    // is 2,54 * 21 * 60 * 5000 / 2 / 100000 = 80,01 km/h, so 200 km/h means a slip of about -150
    // %.
    window->runsTab->setInputs({{"abc", "68,5", ""}, {"5500", "68,5", "x"}, {"5000", "200", ""}});
    QTableWidget* runs = window->runsTab->runs;
    QCOMPARE(runs->item(0, RunsTab::colSlipOut)->text(), QString());
    QCOMPARE(runs->item(0, RunsTab::colRpm)->toolTip(), QStringLiteral("Drehzahl: keine Zahl"));
    // The way out is valid here, yet its slip stays empty as well: one unreadable field stops the
    // whole run, not just its own half.
    QCOMPARE(runs->item(1, RunsTab::colSlipOut)->text(), QString());
    QCOMPARE(runs->item(1, RunsTab::colGpsBack)->toolTip(),
             QStringLiteral("GPS zurück: keine Zahl"));
    QVERIFY(runs->item(2, RunsTab::colSlipOut)->text().startsWith(QLatin1Char('-')));
    QVERIFY(runs->item(2, RunsTab::colSlipOut)
                ->toolTip()
                .endsWith(QStringLiteral(
                    "\nSchlupf: außerhalb von 0 bis 60 %, ungewöhnlich; trotzdem berechnet")));
    // Two runs are faulty, but the line under the table reports the first, counting from 1. The
    // reason for the other one is in its tooltip.
    QCOMPARE(window->runsTab->problem->text(), QStringLiteral("Fahrt 1: Drehzahl: keine Zahl"));
    // A setup gear ratio of 0 computes no run at all.
    window->solveTab->gearRatio->setText(QStringLiteral("0"));
    // This run was computed a moment ago; its slip must vanish as soon as the shared gear ratio
    // becomes invalid.
    QCOMPARE(runs->item(2, RunsTab::colSlipOut)->text(), QString());
    QCOMPARE(runs->item(2, RunsTab::colMean)->toolTip(),
             QStringLiteral("Untersetzung: muss über 0 liegen"));
}

void PlannerWindowTest::csvExportIsTheClisCsv() {
    // 1000 to 5500 in steps of 4500 gives two rows. The pitch 1,25 contains the decimal comma, so
    // the export has to cope with a comma inside a field.
    setTable(*window, QStringLiteral("1,25;21;1E307"), QStringLiteral("1000"),
             QStringLiteral("5500"), QStringLiteral("4500"), QStringLiteral("1"),
             QStringLiteral("0"));
    const QStringList table{QStringLiteral("table"),
                            QStringLiteral("--pitch"),
                            QStringLiteral("1,25;21;1E307"),
                            QStringLiteral("--rpm"),
                            QStringLiteral("1000:5500:4500"),
                            QStringLiteral("--gear"),
                            QStringLiteral("1"),
                            QStringLiteral("--slip"),
                            QStringLiteral("0"),
                            QStringLiteral("--unit"),
                            QStringLiteral("kmh"),
                            QStringLiteral("--format"),
                            QStringLiteral("csv")};
    // With a decimal comma the fields are separated by ";" unless "," is chosen.
    QVERIFY(window->tableTab->csvSeparator->isVisibleTo(window.get()));
    const QString semicolons = folder.filePath(QStringLiteral("table.csv"));
    // The answer is queued before the click, because the save dialog is answered from this list
    // while the click is being handled.
    dialogs->fileAnswers.push_back(semicolons);
    QVERIFY(window->tableTab->exportCsv->isEnabled());
    QTest::mouseClick(window->tableTab->exportCsv, Qt::LeftButton);
    // One click may ask for a file name once, not once for the separator and again for the file.
    QCOMPARE(dialogs->fileRequests.size(), std::size_t{1});
    QCOMPARE(dialogs->errors, QStringList());
    // Compared byte for byte, so line ends, quoting and the header line count as well as the
    // numbers.
    QCOMPARE(fileBytes(semicolons),
             cli(table + QStringList{QStringLiteral("--csv-separator"), QStringLiteral(";")}));

    // Entry 1 of the box is the comma, which is what velkaro-cli uses when no separator is given.
    window->tableTab->csvSeparator->setCurrentIndex(1);
    const QString commas = folder.filePath(QStringLiteral("commas.csv"));
    dialogs->fileAnswers.push_back(commas);
    QTest::mouseClick(window->tableTab->exportCsv, Qt::LeftButton);
    QCOMPARE(fileBytes(commas), cli(table));
    QVERIFY(dialogs->errors.isEmpty());
}

void PlannerWindowTest::copyGivesTabSeparatedCells() {
    setTable(*window, QStringLiteral("19;21"), QStringLiteral("5000"), QStringLiteral("5500"),
             QStringLiteral("500"), QStringLiteral("2"), QStringLiteral("10"));
    QTableView* view = window->tableTab->speeds;
    view->selectAll();
    window->activateWindow();
    // setFocus() takes effect at once only in the active window, so the test waits for activation
    // before it moves the focus and presses the keys.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // 5500 rpm, 21 in: the worked example's 79,21; the others by hand, each
    // speed 2,54 * pitch * 60 * rpm / gear / 100000 less 10 %.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("65,15\t72,01\n71,67\t79,21\n"));
}

void PlannerWindowTest::solveFillsTheEmptyField_data() {
    QTest::addColumn<int>("unknown");
    // Serves both as velkaro-cli's option without the dashes and as the name of the row. The index
    // is the position in the tab's fields().
    QTest::addColumn<QString>("option");
    // The worked example: 21 in, gear 2, 5500 rpm, 10 % slip give 79,21 km/h.
    for (const auto& [index, option] :
         {std::pair{0, "pitch"}, std::pair{1, "gear"}, std::pair{2, "rpm"}, std::pair{3, "slip"},
          std::pair{4, "kmh"}}) {
        QTest::newRow(option) << index << QString::fromLatin1(option);
    }
}

void PlannerWindowTest::solveFillsTheEmptyField() {
    QFETCH(int, unknown);
    QFETCH(QString, option);
    auto* tab = window->solveTab.get();
    // One text per entry of fields(): pitch, gear ratio, engine speed, slip, speed. The option
    // names below have the same order.
    const QStringList given{QStringLiteral("21"), QStringLiteral("2"), QStringLiteral("5500"),
                            QStringLiteral("10"), QStringLiteral("79,21")};
    const QStringList options{QStringLiteral("pitch"), QStringLiteral("gear"),
                              QStringLiteral("rpm"), QStringLiteral("slip"), QStringLiteral("kmh")};
    QStringList args{QStringLiteral("solve")};
    for (int i = 0; i < 5; ++i) {
        // The unknown is emptied in the window and left out of the arguments, so both sides solve
        // for the same quantity.
        tab->fields()[static_cast<std::size_t>(i)]->setText(i == unknown ? QString() : given[i]);
        if (i != unknown) {
            args << QStringLiteral("--") + options[i] << given[i];
        }
    }
    tab->compute->setFocus();
    // The space key on the focused button covers operation without a mouse; Return in a field is
    // tried further down.
    QTest::keyClick(tab->compute, Qt::Key_Space);
    // This need not be the round number from the list above. The exact speed is 79,2099 and the
    // input is 79,21, so a solved pitch comes out a trace above 21.
    const QString filled = tab->fields()[static_cast<std::size_t>(unknown)]->text();
    // The filled text is the value velkaro-cli prints on its line.
    const QString label = unknown == 4 ? QStringLiteral("speed") : QString();
    // Scans all lines for the value as a word of its own. The blank before it and the blank or
    // line end after it keep a short number from matching as part of a longer one.
    bool found = false;
    for (const QString& line : QString::fromUtf8(cli(args)).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1Char(' ') + filled + QLatin1Char(' ')) ||
            line.endsWith(QLatin1Char(' ') + filled)) {
            found = true;
        }
    }
    QVERIFY2(found, qPrintable(filled));
    // "Ergebnis" shows two decimals; its tooltip and the field the full value.
    QCOMPARE(tab->result->toolTip(), filled);
    // Round trip: the solved value gives the worked example's speed again.
    if (unknown != 4) {
        // With the speed cleared it is now the one empty field, and Return solves for it from the
        // value just found. This shows that the field holds enough digits to lead back to the
        // starting point.
        tab->speed->clear();
        QTest::keyClick(tab->speed, Qt::Key_Return);
        QCOMPARE(tab->speed->text(), QStringLiteral("79,21"));
    } else {
        QCOMPARE(filled, QStringLiteral("79,21"));
    }
    // Computing must leave the given fields alone: the slip keeps its typed text, and a value
    // solved first is not rewritten by the second computation.
    QCOMPARE(tab->fields()[static_cast<std::size_t>(unknown == 4 ? 3 : unknown)]->text(),
             unknown == 4 ? QStringLiteral("10") : filled);
}

void PlannerWindowTest::solveRefusesAndWarns_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("result");
    // With all five given there is nothing to solve for, and with two empty there is no single
    // answer, so both get the same sentence.
    QTest::newRow("none empty") << QStringList{"21", "2", "5500", "10", "72"}
                                << "Genau ein Feld leer lassen: das gesuchte.";
    QTest::newRow("two empty") << QStringList{"21", "", "5500", "10", ""}
                               << "Genau ein Feld leer lassen: das gesuchte.";
    QTest::newRow("letters") << QStringList{"21", "2x", "5500", "", "72"}
                             << "Untersetzung: keine Zahl";
    // 90 km/h is faster than 21 in at 5500 rpm can go without slip.
    QTest::newRow("negative slip warns")
        << QStringList{"21", "2", "5500", "", "90"}
        << "Schlupf = -2,26   Schlupf: außerhalb von 0 bis 60 %, ungewöhnlich; trotzdem berechnet";
    // At 100 % slip the boat would stand still at any engine speed, so no engine speed leads to 72
    // km/h. The input is refused before the formula divides by 0.
    QTest::newRow("full slip refused")
        << QStringList{"21", "2", "", "100", "72"} << "Schlupf: muss unter 100 % liegen";
    QTest::newRow("gear ratio zero refused")
        << QStringList{"21", "0", "5500", "", "72"} << "Untersetzung: muss über 0 liegen";
    // The same applies here: a propeller that does not turn gives no speed, whatever its pitch.
    QTest::newRow("engine speed zero refused")
        << QStringList{"", "2", "0", "10", "72"} << "Drehzahl: muss über 0 liegen";
}

void PlannerWindowTest::solveRefusesAndWarns() {
    QFETCH(QStringList, texts);
    QFETCH(QString, result);
    auto* tab = window->solveTab.get();
    for (int i = 0; i < 5; ++i) {
        tab->fields()[static_cast<std::size_t>(i)]->setText(texts[i]);
    }
    // The outcome, whether value, warning or refusal, is expected in the result line and not in a
    // dialog.
    QTest::mouseClick(tab->compute, Qt::LeftButton);
    QCOMPARE(tab->result->text(), result);
    QVERIFY(dialogs->errors.isEmpty() && dialogs->warnings.isEmpty());
}

void PlannerWindowTest::runsAreTheClisSlips() {
    // Pitch and gear ratio come from the solve tab and have to match the options given to
    // velkaro-cli below.
    window->solveTab->pitch->setText(QStringLiteral("21"));
    window->solveTab->gearRatio->setText(QStringLiteral("2"));
    // The first run has both directions, the second the way out alone. At 5500 rpm the theory is
    // 88,011 km/h, so 68,5 km/h is a slip of 1 - 68,5 / 88,011 = 22,17 %.
    window->runsTab->setInputs({{"5500", "68,5", "75,5"}, {"5000", "66", ""}});
    QTableWidget* runs = window->runsTab->runs;
    const auto shown = [runs](int row, int column) { return runs->item(row, column)->text(); };
    // velkaro-cli slip --pitch 21 --gear 2 --rpm 5500 --gps 68,5 --gps 75,5:
    //   run 1 68,5 km/h, real slip 22,17 %; run 2 75,5 km/h, real slip 14,22 %;
    //   mean speed 72 km/h, real slip 18,19 %
    QCOMPARE(shown(0, RunsTab::colMean), QStringLiteral("72"));
    QCOMPARE(shown(0, RunsTab::colSlipOut), QStringLiteral("22,17"));
    QCOMPARE(shown(0, RunsTab::colSlipBack), QStringLiteral("14,22"));
    QCOMPARE(shown(0, RunsTab::colSlipMean), QStringLiteral("18,19"));
    const QString output = QString::fromUtf8(
        cli({QStringLiteral("slip"), QStringLiteral("--pitch"), QStringLiteral("21"),
             QStringLiteral("--gear"), QStringLiteral("2"), QStringLiteral("--rpm"),
             QStringLiteral("5000"), QStringLiteral("--gps"), QStringLiteral("66")}));
    QVERIFY(output.contains(QStringLiteral("GPS speed    66 km/h\n")));
    QVERIFY(output.contains(QStringLiteral("real slip    ") + shown(1, RunsTab::colSlipOut) +
                            QStringLiteral(" %\n")));
    // With one direction the mean is that direction, and the slip for the way back stays blank
    // instead of being computed from a speed of 0.
    QCOMPARE(shown(1, RunsTab::colSlipMean), shown(1, RunsTab::colSlipOut));
    QCOMPARE(shown(1, RunsTab::colSlipBack), QString());
}

void PlannerWindowTest::malformedRunsFileIsRefusedAndTableKept() {
    window->runsTab->setInputs({{"5500", "68,5", "75,5"}});
    const QString name = folder.filePath(QStringLiteral("bad.csv"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("rpm,gps_out,gps_back\r\n5000,66,\r\n4500,fast,60\r\n");
    // Closing writes the buffered bytes to disk before the window reads the file.
    file.close();
    dialogs->fileAnswers.push_back(name);
    QTest::mouseClick(window->runsTab->openRuns, Qt::LeftButton);
    QCOMPARE(window->runsTab->problem->text(), QStringLiteral("Zeile 3: „fast“ ist keine Zahl"));
    QCOMPARE(window->runsTab->runs->rowCount(), 1);
    QCOMPARE(window->runsTab->runs->item(0, RunsTab::colGpsOut)->text(), QStringLiteral("68,5"));
}

void PlannerWindowTest::runsFileRoundTrip() {
    window->runsTab->setInputs({{"5500", "68,5", "75,5"}, {"5000", "66", ""}});
    const QString name = folder.filePath(QStringLiteral("runs.csv"));
    dialogs->fileAnswers.push_back(name);
    QTest::mouseClick(window->runsTab->saveRunsAs, Qt::LeftButton);
    // The file keeps a decimal point and commas between fields whatever the window's number format
    // is, so it can be read under another locale. A way back that was not driven is an empty last
    // field.
    QCOMPARE(fileBytes(name), QByteArray("rpm,gps_out,gps_back\r\n5500,68.5,75.5\r\n5000,66,\r\n"));
    // Emptied first, so that the values compared below come from the file.
    window->runsTab->setInputs({});
    dialogs->fileAnswers.push_back(name);
    QTest::mouseClick(window->runsTab->openRuns, Qt::LeftButton);
    QCOMPARE(window->runsTab->runs->rowCount(), 2);
    QCOMPARE(window->runsTab->runs->item(0, RunsTab::colGpsBack)->text(), QStringLiteral("75,5"));
}

void PlannerWindowTest::pmdFileFillsTheTabs() {
    // The data file's worked example: Edit1 5800, Edit2 12, Edit3 1,8125, Edit4 21, Edit5 40.
    const QString name = folder.filePath(QStringLiteral("boat.pmd"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each text follows four bytes holding its length, lowest byte first: 8 + 6 + 10 + 6 + 6 = 36
    // bytes. The size has to be given because the constructor would otherwise stop at the first
    // zero byte. The literals are split so that the digits after \0 are not read as part of an
    // octal escape.
    file.write(QByteArray("\x04\0\0\0"
                          "5800"
                          "\x02\0\0\0"
                          "12"
                          "\x06\0\0\0"
                          "1,8125"
                          "\x02\0\0\0"
                          "21"
                          "\x02\0\0\0"
                          "40",
                          36));
    file.close();
    window->openPmd(name);
    QCOMPARE(window->tableTab->pitches->text(), QStringLiteral("21"));
    QCOMPARE(window->tableTab->gearRatio->text(), QStringLiteral("1,8125"));
    QCOMPARE(window->solveTab->engineRpm->text(), QStringLiteral("5800"));
    QCOMPARE(window->solveTab->slip->text(), QStringLiteral("12"));
    QCOMPARE(window->runsTab->runs->item(0, RunsTab::colGpsOut)->text(), QStringLiteral("40"));
    // The errors are compared as a whole list, which also shows that reading the first file
    // reported none.
    window->openPmd(folder.filePath(QStringLiteral("missing.pmd")));
    QCOMPARE(dialogs->errors, QStringList{QStringLiteral("Die Datei ") +
                                          folder.filePath(QStringLiteral("missing.pmd")) +
                                          QStringLiteral(" lässt sich nicht öffnen.")});
}

void PlannerWindowTest::pdfHoldsTitleAndCell() {
    setTable(*window, QStringLiteral("21"), QStringLiteral("5500"), QStringLiteral("5500"),
             QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10"));
    const QString name = folder.filePath(QStringLiteral("table.pdf"));
    dialogs->fileAnswers.push_back(name);
    QTest::mouseClick(window->tableTab->exportPdf, Qt::LeftButton);
    // Checked before pdftotext comes into play, so the export itself is tested even where that
    // program is not installed.
    QVERIFY(dialogs->errors.isEmpty());
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), name, QStringLiteral("-")});
    // A program that is not installed fails to start and makes the wait return false. The test is
    // then skipped, as it has no way to read the PDF.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        QSKIP("pdftotext (poppler-utils) is missing");
    }
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("Geschwindigkeit in km/h bei Steigung 21 Zoll")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("79,21")), qPrintable(text));
}

void PlannerWindowTest::chartHasALinePerPitch() {
    setTable(*window, QStringLiteral("19;21;23"), QStringLiteral("4000"), QStringLiteral("5500"),
             QStringLiteral("500"), QStringLiteral("2"), QStringLiteral("10"));
    window->chartTab->bandFrom->setText(QStringLiteral("5"));
    window->chartTab->bandTo->setText(QStringLiteral("15"));
    window->runsTab->setInputs({{"5500", "68,5", "75,5"}});
    window->tabs->setCurrentWidget(window->chartTab);
    QChart* chart = window->chartTab->chartView->chart();
    QStringList names;
    // The bands carry no name, so collecting the named series leaves the pitches and the measured
    // runs.
    for (QAbstractSeries* series : chart->series()) {
        if (!series->name().isEmpty()) {
            names << series->name();
        }
    }
    QCOMPARE(names, (QStringList{"19 Zoll", "21 Zoll", "23 Zoll", "Messfahrten"}));
    // The total catches what the names cannot: a missing band, or one drawn twice.
    QCOMPARE(chart->series().size(), 3 + 3 + 1); // bands, lines, runs
    const QString png = folder.filePath(QStringLiteral("chart.png"));
    dialogs->fileAnswers.push_back(png);
    QTest::mouseClick(window->chartTab->savePng, Qt::LeftButton);
    // An image that cannot be loaded has a width of 0, so this shows that the file exists and can
    // be decoded.
    QVERIFY(QImage(png).width() > 0);
}

void PlannerWindowTest::chartTellsThirtyPitchesApart() {
    setTable(*window, QStringLiteral("10:39:1"), QStringLiteral("4000"), QStringLiteral("5500"),
             QStringLiteral("500"), QStringLiteral("2"), QStringLiteral("10"));
    window->tabs->setCurrentWidget(window->chartTab);
    QSet<QString> pens;
    for (QAbstractSeries* series : window->chartTab->chartView->chart()->series()) {
        if (auto* line = qobject_cast<QLineSeries*>(series)) {
            // Colour and line style together tell a line apart. Two pitches may share one of them;
            // if they share both, the set ends up smaller than the number of lines.
            pens.insert(line->pen().color().name() + QString::number(line->pen().style()));
        }
    }
    // 10 to 39 in steps of 1 are 30 pitches.
    QCOMPARE(pens.size(), 30);
    // Every entry in the legend, none cut off: it scrolls.
    QCOMPARE(window->chartTab->legend->count(), 30);
    QCOMPARE(window->chartTab->legend->item(29)->text(), QStringLiteral("39 Zoll"));
    // The exported chart names its inputs and the date.
    const QString name = folder.filePath(QStringLiteral("chart.pdf"));
    dialogs->fileAnswers.push_back(name);
    QTest::mouseClick(window->chartTab->exportPdf, Qt::LeftButton);
    QCOMPARE(dialogs->errors, QStringList());
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {name, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        QSKIP("pdftotext (poppler-utils) is missing");
    }
    const QString shown = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(shown.contains(QStringLiteral("Steigung 10:39:1 Zoll, Untersetzung 2, Schlupf 10 %")),
             qPrintable(shown));
    // The date is expected as year-month-day, independent of the language of the window.
    QVERIFY2(shown.contains(QDate::currentDate().toString(Qt::ISODate)), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("39 Zoll")), qPrintable(shown));
}

void PlannerWindowTest::englishTextsUnderAnEnglishLocale() {
    QTranslator translator;
    QVERIFY(velkaro::planner::loadTranslation(translator, QLocale(QLocale::English)));
    QCoreApplication::installTranslator(&translator);
    // Built after the translator is installed, because the texts are looked up while the window is
    // being constructed. The number format is passed separately and does not follow from the
    // language.
    PlannerWindow english(*dialogs, NumberFormat{'.'});
    QCOMPARE(english.windowTitle(), QStringLiteral("Velkaro Planner"));
    QStringList tabs;
    for (int i = 0; i < english.tabs->count(); ++i) {
        tabs << english.tabs->tabText(i);
    }
    QCOMPARE(tabs, (QStringList{"&Table", "&Chart", "&Solve", "&Measured runs", "L&ive",
                                "C&hoose propeller"}));
    QCOMPARE(english.tableTab->pitches->accessibleName(), QStringLiteral("Pitch"));
    QCOMPARE(english.solveTab->compute->accessibleName(), QStringLiteral("Compute"));
    QCOMPARE(english.liveTab->connectButton->accessibleName(), QStringLiteral("Connect"));
    QCOMPARE(english.tableTab->unit->itemText(2), QStringLiteral("knots"));
    // Tabs are built when first shown, with the translator the program keeps
    // installed.
    QCoreApplication::removeTranslator(&translator);
    // German under a German locale: nothing to load.
    QTranslator german;
    // The texts in the source are German, so false means here that no translation is needed, not
    // that something failed.
    QVERIFY(!velkaro::planner::loadTranslation(german, QLocale(QLocale::German)));
}

// The Alt key of a text: the letter after a single "&", upper case.
QChar mnemonicOf(const QString& label) {
    // Stops one short of the end, so a trailing "&" with nothing behind it counts as no key. A
    // text without a key gives the null QChar, which the caller tests for.
    for (int i = 0; i + 1 < label.size(); ++i) {
        if (label[i] == QLatin1Char('&')) {
            if (label[i + 1] != QLatin1Char('&')) {
                return label[i + 1].toUpper();
            }
            // "&&" shows a plain ampersand. Its second half has to be skipped too, or it would be
            // taken for the start of a key: "A && &B" has the key B.
            ++i;
        }
    }
    return {};
}

// Every Alt key that a tab's page answers to, with the window's menu and tab
// keys, which are live on every page; duplicates listed as "X: first, second".
QStringList mnemonicClashes(PlannerWindow& window, QWidget* page) {
    QMap<QChar, QString> owners;
    QStringList clashes;
    const auto add = [&](const QString& label) {
        const QChar key = mnemonicOf(label);
        if (key.isNull()) {
            return;
        }
        // The first text keeps the key and later ones are reported against it: "&Ab" followed by
        // "&Ac" yields "A: &Ab, &Ac". An empty result therefore means that no key is used twice.
        if (owners.contains(key)) {
            clashes << QString(key) + QStringLiteral(": ") + owners[key] + QStringLiteral(", ") +
                           label;
        } else {
            owners[key] = label;
        }
    };
    for (QAction* menu : window.menuBar->actions()) {
        add(menu->text());
    }
    for (int i = 0; i < window.tabs->count(); ++i) {
        add(window.tabs->tabText(i));
    }
    // Check boxes and radio buttons are QAbstractButtons too. The search covers the page at all
    // depths but stays inside it, so two different tabs may use the same letter.
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        add(button->text());
    }
    for (QLabel* label : page->findChildren<QLabel*>()) {
        // A label's Alt key works by moving the focus to its buddy. Without a buddy the "&" is no
        // key and cannot clash.
        if (label->buddy()) {
            add(label->text());
        }
    }
    return clashes;
}

// The save buttons by name, each with its tab shown.
QPushButton* PlannerWindowTest::saveButton(const QString& which) const {
    // The names are those of the data rows, such as "chart png". The first word picks the tab and
    // the ending picks the format; a table name without "pdf" at its end means CSV.
    if (which.startsWith(QStringLiteral("chart"))) {
        window->tabs->setCurrentWidget(window->chartTab);
        return which.endsWith(QStringLiteral("png")) ? window->chartTab->savePng
                                                     : window->chartTab->exportPdf;
    }
    if (which == QStringLiteral("runs")) {
        // One run, so that there is something to write.
        window->runsTab->setInputs({{"5500", "68,5", "75,5"}});
        return window->runsTab->saveRunsAs;
    }
    // Valid inputs, because the table's export is disabled while an input is refused.
    setTable(*window, QStringLiteral("21"), QStringLiteral("5000"), QStringLiteral("5500"),
             QStringLiteral("500"), QStringLiteral("2"), QStringLiteral("10"));
    return which.endsWith(QStringLiteral("pdf")) ? window->tableTab->exportPdf
                                                 : window->tableTab->exportCsv;
}

void PlannerWindowTest::altKeysAreUniqueInEachLanguage_data() {
    QTest::addColumn<bool>("english");
    QTest::newRow("German") << false;
    QTest::newRow("English") << true;
}

void PlannerWindowTest::altKeysAreUniqueInEachLanguage() {
    QFETCH(bool, english);
    QTranslator translator;
    if (english) {
        QVERIFY(velkaro::planner::loadTranslation(translator, QLocale(QLocale::English)));
        QCoreApplication::installTranslator(&translator);
    }
    PlannerWindow shown(*dialogs, english ? NumberFormat{'.'} : kComma);
    for (int i = 0; i < shown.tabs->count(); ++i) {
        // The page is fetched after the switch, since its controls do not exist before.
        shown.tabs->setCurrentIndex(i); // a tab is built when first shown
        QCOMPARE(mnemonicClashes(shown, shown.tabs->widget(i)), QStringList());
    }
    QCoreApplication::removeTranslator(&translator);
}

void PlannerWindowTest::qtDialogsSpeakTheWindowsLanguage() {
    QTranslator qt;
    // Qt's own texts are English already, so there is nothing to load and false is the expected
    // answer.
    QVERIFY(!velkaro::planner::loadQtTranslation(qt, QLocale(QLocale::English)));
    if (!velkaro::planner::loadQtTranslation(qt, QLocale(QLocale::German))) {
        QSKIP("Qt's translations (qt6-translations-l10n) are not installed");
    }
    QCoreApplication::installTranslator(&qt);
    // Looked up by hand because Qt's dialogs take the word for their Cancel button from this
    // context. The translator is removed before the comparison, so that a failure, which returns
    // at once, cannot leave it installed for later tests.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QCoreApplication::removeTranslator(&qt);
    QCOMPARE(cancel, QStringLiteral("Abbrechen"));
}

void PlannerWindowTest::inputsAreRememberedAndReset() {
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    setTable(*window, QStringLiteral("19;21"), QStringLiteral("4000"), QStringLiteral("5000"),
             QStringLiteral("250"), QStringLiteral("1,85"), QStringLiteral("12"));
    window->tableTab->cupped->setChecked(true);
    window->solveTab->speed->setText(QStringLiteral("70"));
    window->chartTab->bandFrom->setText(QStringLiteral("5"));
    {
        // The block ends the life of this QSettings object, whose destructor writes the values to
        // the file before the second window reads them.
        QSettings settings(file, QSettings::IniFormat);
        window->saveInputs(settings);
    }
    // A fresh window with the starting values, so whatever matches below came through the file.
    PlannerWindow next(*dialogs, kComma);
    QSettings settings(file, QSettings::IniFormat);
    next.restoreInputs(settings);
    QCOMPARE(next.tableTab->pitches->text(), QStringLiteral("19;21"));
    QCOMPARE(next.tableTab->gearRatio->text(), QStringLiteral("1,85"));
    QVERIFY(next.tableTab->cupped->isChecked());
    QCOMPARE(next.solveTab->speed->text(), QStringLiteral("70"));
    QCOMPARE(next.chartTab->bandFrom->text(), QStringLiteral("5"));
    // Two columns for 19 and 21 show that restoring also recomputes the table instead of merely
    // filling in the texts.
    QCOMPARE(next.tableTab->speeds->model()->columnCount(), 2);
    // Resetting brings back the starting values, which are not blank everywhere: the table has an
    // example to show, while the solve speed and the chart band are empty.
    next.resetAction->trigger();
    QCOMPARE(next.tableTab->pitches->text(), QStringLiteral("17:25:2"));
    QCOMPARE(next.tableTab->gearRatio->text(), QStringLiteral("2"));
    QVERIFY(!next.tableTab->cupped->isChecked());
    QCOMPARE(next.solveTab->speed->text(), QString());
    QCOMPARE(next.chartTab->bandFrom->text(), QString());
}

void PlannerWindowTest::f1OpensTheHelpPageAndFieldsTellTheirUnits() {
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_F1);
    // The pointer is tested first, so that a help page that was not created fails the check
    // instead of crashing the test.
    QVERIFY(window->helpPage && window->helpPage->isVisible());
    QCOMPARE(window->helpPage->windowTitle(), QStringLiteral("Velkaro Planer – Hilfe"));
    window->helpPage->close();
    QCOMPARE(window->tableTab->slip->toolTip(),
             QStringLiteral("Prozent, unter 100; üblich sind 0 bis 60"));
    QCOMPARE(window->tableTab->rpmStep->toolTip(), QStringLiteral("Umdrehungen je Minute, über 0"));
    QCOMPARE(window->solveTab->pitch->toolTip(), QStringLiteral("Zoll, über 0"));
    // A reason goes above the standing hint and leaves with the fault.
    window->tableTab->slip->setText(QStringLiteral("100"));
    // The reason takes the first line and the hint stays below it, so the permitted range is still
    // readable while the value is wrong.
    QCOMPARE(window->tableTab->slip->toolTip(),
             QStringLiteral("Schlupf: muss unter 100 % liegen\nProzent, unter 100; üblich sind 0 "
                            "bis 60"));
    window->tableTab->slip->setText(QStringLiteral("10"));
    QCOMPARE(window->tableTab->slip->toolTip(),
             QStringLiteral("Prozent, unter 100; üblich sind 0 bis 60"));
}

void PlannerWindowTest::tableIsOneTabStop() {
    auto* tab = window->tableTab;
    setTable(*window, QStringLiteral("19;21;23"), QStringLiteral("3000"), QStringLiteral("6000"),
             QStringLiteral("500"), QStringLiteral("2"), QStringLiteral("10"));
    tab->speeds->setFocus();
    // The arrow keys move from the current cell, so a known one is set first.
    tab->speeds->setCurrentIndex(tab->speeds->model()->index(0, 0));
    QTest::keyClick(tab->speeds, Qt::Key_Right);
    QCOMPARE(tab->speeds->currentIndex().column(), 1);
    QTest::keyClick(tab->speeds, Qt::Key_Down);
    QCOMPARE(tab->speeds->currentIndex().row(), 1);
    // A QTableView by default uses Tab to go from cell to cell. Here it has to leave the table, or
    // a keyboard user would pass through every speed before reaching the buttons.
    QTest::keyClick(tab->speeds, Qt::Key_Tab);
    QVERIFY(!tab->speeds->hasFocus());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tab->exportCsv));
}

void PlannerWindowTest::takenRunsAreAddedOnce() {
    window->runsTab->setInputs({{"5500", "68,5", "75,5"}});
    window->liveTab->runsTaken({{"5000", "66", ""}, {"5500", "68,5", "75,5"}});
    window->liveTab->runsTaken({{"5000", "66", ""}});
    // Three runs are handed over and one is added: 5500 is in the table from the start, and the
    // second 5000 repeats the one just taken. New runs go below the existing ones.
    QCOMPARE(window->runsTab->runs->rowCount(), 2);
    QCOMPARE(window->runsTab->runs->item(1, RunsTab::colRpm)->text(), QStringLiteral("5000"));
}

void PlannerWindowTest::savesAskAndAddTheExtension_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("extension");
    QTest::newRow("table csv") << "table csv"
                               << ".csv";
    QTest::newRow("table pdf") << "table pdf"
                               << ".pdf";
    QTest::newRow("chart png") << "chart png"
                               << ".png";
    QTest::newRow("chart pdf") << "chart pdf"
                               << ".pdf";
    QTest::newRow("runs") << "runs"
                          << ".csv";
}

void PlannerWindowTest::savesAskAndAddTheExtension() {
    QFETCH(QString, button);
    QFETCH(QString, extension);
    QPushButton* save = saveButton(button);
    const QString typed = folder.filePath(QStringLiteral("typed ") + button);
    // Makes sure the name is free, as the first save below must not lead to a question.
    QFile::remove(typed + extension);
    // A new name gets the extension, and no question.
    dialogs->fileAnswers.push_back(typed);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(dialogs->errors, QStringList());
    QVERIFY(dialogs->questions.isEmpty());
    // The extension is added to the name before anything is written, so no file appears under the
    // bare name.
    QVERIFY(!QFile::exists(typed));
    QVERIFY(fileBytes(typed + extension).size() > 0);
    // The same name again: the user is asked, and a "no" keeps the file.
    QFile old(typed + extension);
    // Known contents make it possible to tell a kept file from a replaced one.
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    dialogs->answerYes = false;
    // The full name is given this time, so it also has to come through without a second extension.
    dialogs->fileAnswers.push_back(typed + extension);
    QTest::mouseClick(save, Qt::LeftButton);
    // The question must name the file with its extension, since that is the one about to be
    // replaced.
    QCOMPARE(dialogs->questions.size(), 1);
    QVERIFY2(dialogs->questions.constFirst().contains(QFileInfo(typed + extension).fileName()),
             qPrintable(dialogs->questions.constFirst()));
    QCOMPARE(fileBytes(typed + extension), QByteArray("old"));
    // A "yes" replaces it.
    dialogs->answerYes = true;
    dialogs->fileAnswers.push_back(typed + extension);
    QTest::mouseClick(save, Qt::LeftButton);
    // The list keeps growing, so 2 means one further question for this save.
    QCOMPARE(dialogs->questions.size(), 2);
    QVERIFY(fileBytes(typed + extension) != QByteArray("old"));
    QCOMPARE(dialogs->errors, QStringList());
}

void PlannerWindowTest::failedSaveKeepsTheOldFile_data() {
    // The same five buttons, so a new way of saving is entered once and covered by both tests.
    savesAskAndAddTheExtension_data();
}

// A file size limit makes the write fail part-way, as a full disk does.
void PlannerWindowTest::failedSaveKeepsTheOldFile() {
    QFETCH(QString, button);
    QFETCH(QString, extension);
    QPushButton* save = saveButton(button);
    const QString name = folder.filePath(QStringLiteral("full ") + button + extension);
    QFile old(name);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Written before the limit is lowered, as these three bytes would already exceed it.
    old.write("old");
    old.close();
    // Crossing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an ordinary error that the program can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // One byte is less than any of the files needs. Just the soft limit is lowered, because a
    // process may raise that again up to its hard limit.
    small.rlim_cur = 1;
    ::setrlimit(RLIMIT_FSIZE, &small);
    dialogs->fileAnswers.push_back(name);
    // The file exists, so the window asks first; the script's initial answer has to be yes for the
    // write to be reached. The limit holds for the whole process and is lifted right after the
    // click, before the test reads or reports anything.
    QTest::mouseClick(save, Qt::LeftButton);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    QCOMPARE(fileBytes(name), QByteArray("old"));
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(
        dialogs->errors.constFirst().startsWith(QStringLiteral("Die Datei ") + name +
                                                QStringLiteral(" lässt sich nicht speichern: ")),
        qPrintable(dialogs->errors.constFirst()));
    // The pattern also catches names that continue after the button's name, so a partly written
    // file left beside the old one would show up here.
    QCOMPARE(QDir(folder.path())
                 .entryList({QStringLiteral("full ") + button + QLatin1Char('*')}, QDir::Files),
             QStringList{QFileInfo(name).fileName()});
}

// Defines main(), which creates the QApplication and runs the tests. The member functions below
// still take part, because they are declared in the class above.
QTEST_MAIN(PlannerWindowTest)
// A pasted list of 3,000 pitches, in every field that takes a pitch: each
// tab keeps the window as narrow as before, since every pixel of the
// window's width costs a column of its backing store.
void PlannerWindowTest::longListsKeepTheWindowNarrow() {
    // Both widths are taken before any list is typed, to serve as the yardstick.
    const int narrow = window->minimumSizeHint().width();
    const int width = window->width();
    QStringList items;
    // The values repeat from 10,5 to 29,5. What matters is the length of the text, nearly 15000
    // characters.
    for (int i = 0; i < 3000; ++i) {
        items << QString::number(10 + i % 20) + QStringLiteral(",5");
    }
    const QString list = items.join(QLatin1Char(';'));
    // Set first, because the runs tab repeats the pitch in its setup line and would be stretched
    // by it. In the table, 3000 pitches at the seven starting engine speeds exceed the cell limit,
    // so that tab shows its message instead of cells.
    window->solveTab->pitch->setText(list);
    window->solveTab->gearRatio->setText(list);
    window->tableTab->pitches->setText(list);
    for (QWidget* tab : std::initializer_list<QWidget*>{window->runsTab, window->liveTab,
                                                        window->chartTab, window->tableTab}) {
        window->tabs->setCurrentWidget(tab);
        // Layouts adjust through posted events; without this the sizes read next could still be
        // the old ones.
        QApplication::processEvents();
        // Some growth is allowed because the tabs differ: a minimum of 800 may rise to just under
        // 1200. The actual width in the next check must not change at all.
        QVERIFY2(window->minimumSizeHint().width() < narrow * 3 / 2,
                 qPrintable(QString::number(window->minimumSizeHint().width())));
        QCOMPARE(window->width(), width);
    }
    QVERIFY(window->runsTab->setupLine->text().startsWith(QStringLiteral("Steigung 10,5;11,5;")));
    // The line begins with the list but is cut short with an ellipsis character.
    QVERIFY(window->runsTab->setupLine->text().contains(QChar(0x2026)));
}

namespace {

// Every series' points and the axes' ranges, as the chart holds them.
QStringList chartContents(const velkaro::planner::ChartTab& tab) {
    QStringList contents;
    QChart* chart = tab.chartView->chart();
    const auto points = [&](const QXYSeries* series) {
        QString line = series->name() + QLatin1Char(':');
        for (const QPointF& point : series->points()) {
            // 17 significant digits distinguish any two different doubles, so equal text means
            // equal points and not merely points that look alike.
            line += QStringLiteral(" %1/%2").arg(point.x(), 0, 'g', 17).arg(point.y(), 0, 'g', 17);
        }
        contents << line;
    };
    for (QAbstractSeries* series : chart->series()) {
        // An area is not a QXYSeries itself; its points lie in the two series forming its edges.
        // Both are recorded, since a change to one end of the band may move just one of them.
        if (auto* area = qobject_cast<QAreaSeries*>(series)) {
            points(area->upperSeries());
            points(area->lowerSeries());
        } else if (auto* xy = qobject_cast<QXYSeries*>(series)) {
            points(xy);
        }
    }
    for (QAbstractAxis* axis : chart->axes()) {
        // The tick count is recorded with the range because both can change when the axis is
        // fitted to new values.
        if (auto* value = qobject_cast<QValueAxis*>(axis)) {
            contents << QStringLiteral("axis %1 %2 %3")
                            .arg(value->min(), 0, 'g', 17)
                            .arg(value->max(), 0, 'g', 17)
                            .arg(value->tickCount());
        }
    }
    return contents;
}

} // namespace

// Typing in a band field moves the areas' points in place; the chart then
// holds what a chart drawn anew for the same inputs holds, axes included.
void PlannerWindowTest::bandKeystrokeDrawsWhatARedrawDraws() {
    setTable(*window, QStringLiteral("19;21;23"), QStringLiteral("3000"), QStringLiteral("6000"),
             QStringLiteral("500"), QStringLiteral("2"), QStringLiteral("10"));
    window->tabs->setCurrentWidget(window->chartTab);
    auto* chart = window->chartTab.get();
    chart->bandFrom->setText(QStringLiteral("5"));
    chart->bandTo->setText(QStringLiteral("15"));
    // At 6000 rpm and 23 in the theory is 105,156 km/h. A slip of -40 raises the band's edge there
    // to about 147 and -4 brings it back to about 109, so the speed axis may have to grow and
    // shrink again. 45 lies above the band's other end of 15 and turns the band upside down.
    for (const char* typed : {"1", "-40", "-4", "4", "45"}) {
        chart->bandFrom->setText(QString::fromLatin1(typed));
        const QChart* before = chart->chartView->chart();
        // Recorded as text before the redraw, since afterwards the chart no longer holds the state
        // that the typing left behind.
        const QStringList inPlace = chartContents(*chart);
        QCOMPARE(chart->chartView->chart(), before);
        chart->redraw();
        // The order of the series counts too, as the lists are compared entry by entry.
        QCOMPARE(inPlace, chartContents(*chart));
    }
}

// A table of 150 pitches: the chart draws the first 100, bands too, and its
// legend says so; the table keeps all 150.
void PlannerWindowTest::chartDrawsAHundredPitchesAndSaysSo() {
    // From 10 to 84,5 in steps of 0,5 there are 74,5 / 0,5 + 1 = 150 pitches. Three engine speeds
    // make that 450 cells, well below the limit.
    setTable(*window, QStringLiteral("10:84,5:0,5"), QStringLiteral("4000"), QStringLiteral("5000"),
             QStringLiteral("500"), QStringLiteral("2"), QStringLiteral("10"));
    QCOMPARE(window->tableTab->speeds->model()->columnCount(), 150);
    window->tabs->setCurrentWidget(window->chartTab);
    window->chartTab->bandFrom->setText(QStringLiteral("5"));
    window->chartTab->bandTo->setText(QStringLiteral("15"));
    int lines = 0, areas = 0;
    for (QAbstractSeries* series : window->chartTab->chartView->chart()->series()) {
        // A cast that succeeds adds 1. Neither of the two classes derives from the other, so no
        // series is counted twice.
        lines += qobject_cast<QLineSeries*>(series) != nullptr;
        areas += qobject_cast<QAreaSeries*>(series) != nullptr;
    }
    QCOMPARE(lines, 100);
    QCOMPARE(areas, 100);
    QListWidget* legend = window->chartTab->legend;
    QCOMPARE(legend->count(), 101);
    // The hundredth pitch is 10 + 99 * 0,5 = 59,5, so the first hundred are drawn in order and not
    // a selection. The entry after it is the note.
    QCOMPARE(legend->item(99)->text(), QStringLiteral("59,5 Zoll"));
    QCOMPARE(legend->item(100)->text(),
             QStringLiteral("Das Diagramm zeichnet die ersten 100 von 150 Steigungen."));
}

#include "planner_window_test.moc"
