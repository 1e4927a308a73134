// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/advise_tab.h"
#include "planner/live_tab.h"
#include "planner/planner_window.h"
#include "planner/runs_tab.h"
#include "planner/solve_tab.h"
#include "planner/translation.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include <memory>

using velkaro::NumberFormat;
using velkaro::planner::AdviseTab;
using velkaro::planner::PlannerWindow;
using velkaro::testing::ScriptedDialogs;

namespace {

// Drives the advice tab of a real PlannerWindow and checks its table, slip, warning and error
// texts. The main test enters the same values in the tab and in a velkaro-cli process, then
// compares the two outputs cell by cell, so the program at VELKARO_CLI_PATH must exist. Other
// tests fill the tab from the measured runs or the live tab, or look at refused input, the
// remembered band and the English texts. Tests share the stored settings, which are therefore
// cleared around each one; windows here use a decimal comma except in the English test.
struct CliRun {
    // Stays -1 if the program does not start or finish in time, which matches neither status the
    // tests expect, 0 or 1.
    int status = -1;
    QString out, err;
};

// velkaro-cli advise with a decimal comma.
CliRun cli(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(VELKARO_CLI_PATH),
                  QStringList{QStringLiteral("--decimal-separator"), QStringLiteral(","),
                              QStringLiteral("advise")} +
                      arguments);
    CliRun run;
    // Waits up to 60 s, and blocks, as no event loop is needed for the process to end.
    if (process.waitForFinished(60000)) {
        run.status = process.exitCode();
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The fields of a CSV line of velkaro-cli advise: numbers with a decimal
// comma come quoted.
QStringList csvFields(const QString& line) {
    QStringList fields{QString()};
    bool quoted = false;
    for (const QChar ch : line) {
        if (ch == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (ch == QLatin1Char(',') && !quoted) {
            fields << QString();
        } else {
            fields.back() += ch;
        }
    }
    return fields;
}

} // namespace

class AdviseTabTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // Drops values left by an earlier run, which would otherwise show up as the first window's
        // band.
        QSettings(QStringLiteral("velkaro"), QStringLiteral("planner")).clear();
    }
    // Qt Test calls this before every test function and every data row, so each row starts from a
    // fresh window with its default inputs.
    void init() {
        dialogs = std::make_unique<ScriptedDialogs>();
        window = std::make_unique<PlannerWindow>(*dialogs, NumberFormat{','});
    }
    void cleanup() {
        // The window was built on a reference to the dialogs, so it goes first. The settings are
        // cleared last, to catch anything written while the window was still alive.
        window.reset();
        dialogs.reset();
        QSettings(QStringLiteral("velkaro"), QStringLiteral("planner")).clear();
    }

    void sameNumbersAsTheCli_data();
    void sameNumbersAsTheCli();
    void refusedInputIsMarkedAtTheField_data();
    void refusedInputIsMarkedAtTheField();
    void takesTheSelectedMeasuredRun();
    void takesTheLastSteadyRunOfLive();
    void bandIsRemembered();
    void englishTexts();

  private:
    // Declared before the window, so that it is also destroyed after it.
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<PlannerWindow> window;
};

void AdviseTabTest::sameNumbersAsTheCli_data() {
    QTest::addColumn<QString>("pitch");
    QTest::addColumn<QString>("gear");
    QTest::addColumn<QString>("rpm");
    QTest::addColumn<QString>("gps");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("cup");
    QTest::addColumn<QString>("recommended");
    QTest::addColumn<QString>("warning"); // a word of the CLI's warning, or empty

    // The recommendation aims at the upper half of the band, here 5500 to 6000 with its middle at
    // 5750. By pitch ratio 20 in gives 5600 * 21 / 20 = 5880 rpm, 130 off the middle, while 21 in
    // stays at 5600, 150 off.
    QTest::newRow("inside the band") << "21"
                                     << "2"
                                     << "5600"
                                     << "72"
                                     << "5000"
                                     << "6000" << false << "20"
                                     << "";
    // 6400 rpm lies above 6000, hence the warning. 21 in brings it to 6400 * 19 / 21 = 5790, while
    // 20 in would still give 6080.
    QTest::newRow("above the band") << "19"
                                    << "2"
                                    << "6400"
                                    << "70"
                                    << "5000"
                                    << "6000" << false << "21"
                                    << "over-revving";
    // 19 in gives 4600 * 23 / 19 = 5568 rpm, inside the upper half; 20 in gives 5290 and misses
    // it.
    QTest::newRow("below the band") << "23"
                                    << "2"
                                    << "4600"
                                    << "60"
                                    << "5000"
                                    << "6000" << false << "19"
                                    << "lugging";
    QTest::newRow("cup, decimal comma") << "19,5"
                                        << "2,15"
                                        << "5450"
                                        << "66,3"
                                        << "5000"
                                        << "6000" << true << "18"
                                        << "";
    // The upper half is 5400 to 5500. 21 in stays at 5600, above it, and 22 in falls to 5345,
    // below it, so nothing is recommended.
    QTest::newRow("lower half only") << "21"
                                     << "2"
                                     << "5600"
                                     << "72"
                                     << "5300"
                                     << "5500" << false << ""
                                     << "over-revving";
}

// Each row of the tab is the CSV row of velkaro-cli advise, its slip the
// text output's, and both warn alike.
void AdviseTabTest::sameNumbersAsTheCli() {
    QFETCH(QString, pitch);
    QFETCH(QString, gear);
    QFETCH(QString, rpm);
    QFETCH(QString, gps);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, cup);
    QFETCH(QString, recommended);
    QFETCH(QString, warning);
    AdviseTab* tab = window->adviseTab;
    // Setting the texts is enough: the tab works out its advice on each change, without a button.
    tab->pitch->setText(pitch);
    tab->gearRatio->setText(gear);
    tab->engineRpm->setText(rpm);
    tab->gps->setText(gps);
    tab->bandFrom->setText(from);
    tab->bandTo->setText(to);
    tab->cupped->setChecked(cup);
    QCOMPARE(tab->problem->text(), QString());

    QStringList args = {QStringLiteral("--pitch"), pitch,
                        QStringLiteral("--gear"),  gear,
                        QStringLiteral("--rpm"),   rpm,
                        QStringLiteral("--gps"),   gps,
                        QStringLiteral("--band"),  from + QLatin1Char(':') + to};
    if (cup) {
        args << QStringLiteral("--cup");
    }
    const CliRun csv = cli(args + QStringList{QStringLiteral("--format"), QStringLiteral("csv")});
    // The CLI reports a warning in its exit status as well: 1 with one, 0 without.
    QCOMPARE(csv.status, warning.isEmpty() ? 0 : 1);
    // An empty word is contained in any text, so for rows without a warning the status above is
    // the real check.
    QVERIFY2(csv.err.contains(warning), qPrintable(csv.err));
    QCOMPARE(tab->warning->text().isEmpty(), warning.isEmpty());
    QCOMPARE(tab->warning->accessibleDescription(), tab->warning->text());
    const QStringList lines = csv.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first CSV line is the header. The counts must agree before the loop, which reads
    // lines[row + 1] for each table row.
    QCOMPARE(lines.size() - 1, tab->candidates->rowCount());
    QVERIFY(tab->candidates->rowCount() > 0);
    QString marked;
    for (int row = 0; row < tab->candidates->rowCount(); ++row) {
        const QStringList fields = csvFields(lines[row + 1]);
        const auto cell = [&](int column) { return tab->candidates->item(row, column)->text(); };
        QCOMPARE(cell(AdviseTab::colPitch), fields[0]);
        QCOMPARE(cell(AdviseTab::colRpmProportional), fields[1]);
        QCOMPARE(cell(AdviseTab::colRpmRuleOfThumb), fields[2]);
        // The CSV keeps true and false, while the tab shows German words.
        QCOMPARE(cell(AdviseTab::colInBand), fields[3] == QLatin1String("true")
                                                 ? QStringLiteral("ja")
                                                 : QStringLiteral("nein"));
        QCOMPARE(cell(AdviseTab::colSpeed), fields[4]);
        QCOMPARE(!cell(AdviseTab::colMark).isEmpty(), fields[5] == QLatin1String("true"));
        if (fields[5] == QLatin1String("true")) {
            marked = fields[0];
        }
    }
    // Stays empty when no row is marked, which is what a row without a recommendation expects.
    QCOMPARE(marked, recommended);
    QCOMPARE(tab->recommended->text(), recommended.isEmpty()
                                           ? QStringLiteral("Keine Steigung bringt den Motor in "
                                                            "die obere Hälfte seines "
                                                            "Nenndrehzahlbands.")
                                           : QStringLiteral("Empfohlen: %1 Zoll").arg(recommended));

    // The slip is taken from the text output, so the CLI runs a second time without the CSV
    // format.
    const CliRun text = cli(args);
    QString slip;
    for (const QString& line : text.out.split(QLatin1Char('\n'))) {
        // The label and its padding are 13 characters long; what follows is compared as text, unit
        // included.
        if (line.startsWith(QLatin1String("real slip    "))) {
            slip = line.mid(13);
        }
    }
    QVERIFY2(!slip.isEmpty(), qPrintable(text.out));
    QCOMPARE(tab->slip->text(), QStringLiteral("Gemessener Schlupf: ") + slip);
}

void AdviseTabTest::refusedInputIsMarkedAtTheField_data() {
    QTest::addColumn<QString>("field"); // accessible name
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    // The window reads numbers with a decimal comma, so a point makes the text no number at all.
    QTest::newRow("gear ratio with a point") << "Untersetzung"
                                             << "1.85"
                                             << "Untersetzung: keine Zahl";
    QTest::newRow("gear ratio 0") << "Untersetzung"
                                  << "0"
                                  << "Untersetzung: muss über 0 liegen";
    QTest::newRow("pitch letters") << "Steigung (Zoll)"
                                   << "abc"
                                   << "Steigung (Zoll): keine Zahl";
    // Only the upper end is changed. 4000 is refused because the lower end a fresh window starts
    // with is not below it, so this row relies on cleared settings.
    QTest::newRow("band backwards") << "Nenndrehzahl bis (U/min)"
                                    << "4000"
                                    << "Nenndrehzahl: „von“ muss über 0 und unter „bis“ liegen";
}

// No table from a value the advice cannot take: a red frame and one reason.
void AdviseTabTest::refusedInputIsMarkedAtTheField() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    AdviseTab* tab = window->adviseTab;
    QLineEdit* edit = nullptr;
    // Finding the field by its accessible name also checks that the name is set.
    for (QLineEdit* candidate : tab->findChildren<QLineEdit*>()) {
        if (candidate->accessibleName() == field) {
            edit = candidate;
        }
    }
    QVERIFY(edit);
    // The default inputs must give a table first, or the empty one below would prove nothing.
    QVERIFY(tab->candidates->rowCount() > 0);
    edit->setText(value);
    QCOMPARE(tab->problem->text(), reason);
    QCOMPARE(tab->problem->accessibleDescription(), reason);
    QVERIFY(edit->styleSheet().contains(QLatin1String("red")));
    QCOMPARE(tab->candidates->rowCount(), 0);
    QCOMPARE(tab->slip->text(), QString());
}

// Pitch, gear ratio and cup of "Lösen", the run's engine speed and mean.
void AdviseTabTest::takesTheSelectedMeasuredRun() {
    AdviseTab* tab = window->adviseTab;
    // Without any run the button only reports a problem; the later takes that succeed must clear
    // it again.
    QTest::mouseClick(tab->takeFromRuns, Qt::LeftButton);
    QCOMPARE(tab->problem->text(), QStringLiteral("Keine Messfahrt vorhanden"));
    window->solveTab->pitch->setText(QStringLiteral("23"));
    window->solveTab->gearRatio->setText(QStringLiteral("2,07"));
    window->solveTab->cupped->setChecked(true);
    // Each run is an engine speed and two GPS speeds. The means are (60,5 + 63,5) / 2 = 62 and
    // (68,5 + 75,5) / 2 = 72.
    window->runsTab->setInputs({{"5200", "60,5", "63,5"}, {"5750", "68,5", "75,5"}});
    QTest::mouseClick(tab->takeFromRuns, Qt::LeftButton);
    QCOMPARE(tab->pitch->text(), QStringLiteral("23"));
    QCOMPARE(tab->gearRatio->text(), QStringLiteral("2,07"));
    QVERIFY(tab->cupped->isChecked());
    // The test has selected no row yet, and the second, last run is the one taken.
    QCOMPARE(tab->engineRpm->text(), QStringLiteral("5750"));
    QCOMPARE(tab->gps->text(), QStringLiteral("72"));
    // Selecting the first row makes the next click take that run instead.
    window->runsTab->runs->setCurrentCell(0, 0);
    QTest::mouseClick(tab->takeFromRuns, Qt::LeftButton);
    QCOMPARE(tab->engineRpm->text(), QStringLiteral("5200"));
    QCOMPARE(tab->gps->text(), QStringLiteral("62"));
    // The slip of the mean, as "Messfahrten" shows it.
    const QString slipMean =
        window->runsTab->runs->item(0, velkaro::planner::RunsTab::colSlipMean)->text();
    QVERIFY(!slipMean.isEmpty());
    QCOMPARE(tab->slip->text(), QStringLiteral("Gemessener Schlupf: %1 %").arg(slipMean));
    QCOMPARE(tab->problem->text(), QString());
    QVERIFY(tab->candidates->rowCount() > 0);
    // Nothing has been played in the live tab, so this take fails and names its own reason.
    QTest::mouseClick(tab->takeFromLive, Qt::LeftButton);
    QCOMPARE(tab->problem->text(), QStringLiteral("Kein Run in „Live“"));
}

// The recorded run-up's last steady run: 4999,9 rpm at 64,0 km/h, slip 20 %
// with 21 in on 2:1, as "Live" and "Messfahrten" show it.
void AdviseTabTest::takesTheLastSteadyRunOfLive() {
    window->solveTab->pitch->setText(QStringLiteral("21"));
    window->solveTab->gearRatio->setText(QStringLiteral("2"));
    velkaro::planner::LiveTab* live = window->liveTab;
    // Set before connecting, so that it is in place when the file starts to play.
    live->filePace = velkaro::planner::FilePace::fast;
    // The macro must be a string literal, as it is joined to "file:" at compile time.
    live->source->setText(QStringLiteral("file:" VELKARO_RUN_UP));
    QTest::mouseClick(live->connectButton, Qt::LeftButton);
    // Keeps the event loop turning until the file has been played; the steady run is taken only
    // after that.
    QTRY_VERIFY_WITH_TIMEOUT(!live->running(), 60000);
    AdviseTab* tab = window->adviseTab;
    QTest::mouseClick(tab->takeFromLive, Qt::LeftButton);
    QCOMPARE(tab->problem->text(), QString());
    QCOMPARE(tab->pitch->text(), QStringLiteral("21"));
    // The tab receives the unrounded means, not the 4999,9 and 64,0 on display. 21 in on 2:1 at
    // this engine speed would travel 80,008 km/h without slip, and 64,0075 / 80,008 leaves 20 %.
    QCOMPARE(tab->engineRpm->text(), QStringLiteral("4999,9010989011"));
    QCOMPARE(tab->gps->text(), QStringLiteral("64,0075081318681"));
    QCOMPARE(tab->slip->text(), QStringLiteral("Gemessener Schlupf: 20 %"));
}

void AdviseTabTest::bandIsRemembered() {
    window->adviseTab->bandFrom->setText(QStringLiteral("4500"));
    window->adviseTab->bandTo->setText(QStringLiteral("5500"));
    // setText() does not emit editingFinished as a user leaving the field would, so the test does.
    // The one signal from the upper field has to store both ends.
    emit window->adviseTab->bandTo->editingFinished();
    // Opened while the first window still exists, so the band must already be stored by then and
    // not only on closing.
    PlannerWindow again(*dialogs, NumberFormat{','});
    QCOMPARE(again.adviseTab->bandFrom->text(), QStringLiteral("4500"));
    QCOMPARE(again.adviseTab->bandTo->text(), QStringLiteral("5500"));
}

void AdviseTabTest::englishTexts() {
    QTranslator translator;
    QVERIFY(velkaro::planner::loadTranslation(translator, QLocale(QLocale::English)));
    // Installed before the window is built, so that its texts are translated as they are created.
    QCoreApplication::installTranslator(&translator);
    PlannerWindow english(*dialogs, NumberFormat{'.'});
    english.adviseTab->engineRpm->setText(QStringLiteral("6400"));
    const QString warning = english.adviseTab->warning->text();
    const QString header = english.adviseTab->candidates->horizontalHeaderItem(1)->text();
    const QString mark = english.adviseTab->candidates->item(4, AdviseTab::colMark)->text();
    // The three strings above are read while the translator is installed. The checks below that
    // ask the window itself expect it to keep its English texts after the removal.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(english.adviseTab->engineRpm->accessibleName(),
             QStringLiteral("Full-throttle engine speed (rpm)"));
    QVERIFY2(warning.startsWith(QLatin1String("The engine over-revs")), qPrintable(warning));
    QCOMPARE(header, QStringLiteral("rpm by pitch ratio"));
    // 21 in at 6400 rpm: 22 in gives 6109.09, 23 in 5843.48, the nearest to 5750.
    QCOMPARE(english.adviseTab->candidates->item(6, AdviseTab::colPitch)->text(),
             QStringLiteral("23"));
    // 23 in lies 93 rpm from 5750; 24 in would give 5600, which is 150 away. Row 4, read above,
    // must carry no mark.
    QCOMPARE(english.adviseTab->candidates->item(6, AdviseTab::colMark)->text(),
             QStringLiteral("recommended"));
    QCOMPARE(mark, QString());
}

// Supplies a main() with the application object that widgets need. The class is declared in a
// source file, so its moc output has to be included after it.
QTEST_MAIN(AdviseTabTest)

#include "advise_tab_test.moc"
