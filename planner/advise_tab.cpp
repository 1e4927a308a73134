// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/advise_tab.h"

#include "commands/advise.h"
#include "planner/core_texts.h"
#include "planner/live_tab.h"
#include "planner/runs_tab.h"
#include "planner/texts.h"
#include "platform/exceptions.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace velkaro::planner {

namespace t {
// Turns a full-throttle measurement, typed into fields or taken from a run, into a recommended
// pitch and a table of candidate pitches. Each edit runs recompute(), which clears the old answer,
// parses the fields, asks advise() and then fills the labels and the table or marks what is
// faulty. The two buttons fetch a run through the functions given to the constructor, and take()
// copies it into the same fields, so typed and fetched values go through one calculation. The
// rated band alone is kept in the settings between sessions.
inline const char* const kAdviseTab = QT_TRANSLATE_NOOP("Planner", "&Propeller wählen");
// QT_TRANSLATE_NOOP marks a text for extraction and yields it unchanged, so these constants hold
// the German source text. That text is also the key a translation is found by, in the context
// "Planner": a word changed here leaves its translation unfound until the translation files
// follow.
inline const char* const kAdvisePitch = QT_TRANSLATE_NOOP("Planner", "Steigung (Zoll)");
inline const char* const kAdviseRpm = QT_TRANSLATE_NOOP("Planner", "Drehzahl bei Vollgas (U/min)");
inline const char* const kAdviseGps = QT_TRANSLATE_NOOP("Planner", "GPS-Geschwindigkeit (km/h)");
inline const char* const kBandFromRpm = QT_TRANSLATE_NOOP("Planner", "Nenndrehzahl von (U/min)");
inline const char* const kBandToRpm = QT_TRANSLATE_NOOP("Planner", "Nenndrehzahl bis (U/min)");
inline const char* const kFromRuns = QT_TRANSLATE_NOOP("Planner", "Aus Messfahrten");
inline const char* const kFromLive = QT_TRANSLATE_NOOP("Planner", "Aus Live (letzter Run)");
inline const char* const kNoRun = QT_TRANSLATE_NOOP("Planner", "Keine Messfahrt vorhanden");
inline const char* const kNoSteadyRun = QT_TRANSLATE_NOOP("Planner", "Kein Run in „Live“");
inline const char* const kRunUnusable =
    QT_TRANSLATE_NOOP("Planner", "Die Messfahrt ergibt keine Geschwindigkeit");
// recompute() puts the number in place of %1, so a translation has to keep the placeholder; the
// second percent sign is plain text.
inline const char* const kMeasuredSlip = QT_TRANSLATE_NOOP("Planner", "Gemessener Schlupf: %1 %");
inline const char* const kRecommended = QT_TRANSLATE_NOOP("Planner", "Empfohlen: %1 Zoll");
inline const char* const kNoneRecommended = QT_TRANSLATE_NOOP(
    "Planner", "Keine Steigung bringt den Motor in die obere Hälfte seines Nenndrehzahlbands.");
inline const char* const kOverRevving = QT_TRANSLATE_NOOP(
    "Planner", "Der Motor überdreht: Die gemessene Drehzahl liegt über dem Nenndrehzahlband. "
               "Eine größere Steigung senkt sie.");
inline const char* const kLugging = QT_TRANSLATE_NOOP(
    "Planner", "Der Motor ist überlastet: Die gemessene Drehzahl liegt unter dem "
               "Nenndrehzahlband, und das schadet ihm am meisten. Eine kleinere Steigung lässt "
               "ihn höher drehen.");
inline const char* const kBandNotAscending =
    QT_TRANSLATE_NOOP("Planner", "Nenndrehzahl: „von“ muss über 0 und unter „bis“ liegen");
inline const char* const kColPitch = QT_TRANSLATE_NOOP("Planner", "Steigung (Zoll)");
inline const char* const kColRpmProportional =
    QT_TRANSLATE_NOOP("Planner", "U/min nach Verhältnis");
inline const char* const kColRpmRuleOfThumb = QT_TRANSLATE_NOOP("Planner", "U/min nach Faustregel");
inline const char* const kColInBand = QT_TRANSLATE_NOOP("Planner", "Im Band");
inline const char* const kColSpeed = QT_TRANSLATE_NOOP("Planner", "km/h");
inline const char* const kColMark = QT_TRANSLATE_NOOP("Planner", "Empfehlung");
inline const char* const kYes = QT_TRANSLATE_NOOP("Planner", "ja");
inline const char* const kNo = QT_TRANSLATE_NOOP("Planner", "nein");
inline const char* const kRecommendedMark = QT_TRANSLATE_NOOP("Planner", "empfohlen");
inline const char* const kCandidates = QT_TRANSLATE_NOOP("Planner", "Steigungen");
inline const char* const kWarning = QT_TRANSLATE_NOOP("Planner", "Warnung");
inline const char* const kRules = QT_TRANSLATE_NOOP(
    "Planner", "Verhältnis: Drehzahl × Steigung jetzt / Steigung neu. Faustregel: etwa 250 U/min "
               "je Zoll mehr Steigung (mit Cup 200). Beide gelten für dasselbe Propellermodell "
               "mit demselben Durchmesser, bei Beladung und Trimm wie gemessen.");
} // namespace t

const char* const AdviseTab::kTitle = t::kAdviseTab;

namespace {

// Where the rated band is remembered between sessions.
const QString kBandFromKey = QStringLiteral("advise/bandFrom");
const QString kBandToKey = QStringLiteral("advise/bandTo");

} // namespace

// The table's rows and inputs() are read as parallel lists. With three runs, row 1 gives the
// second run, while no selection (-1) or a row past the inputs gives index 2, the last. The empty
// case has to leave first, or size() - 1 would wrap around.
std::optional<TakenRun> selectedRun(const RunsTab& runs, const RunSetup& setup) {
    const auto inputs = runs.inputs();
    if (inputs.empty()) {
        return std::nullopt;
    }
    const int row = runs.runs->currentRow();
    const auto index = row >= 0 && static_cast<std::size_t>(row) < inputs.size()
                           ? static_cast<std::size_t>(row)
                           : inputs.size() - 1;
    return TakenRun{setup, inputs[index]};
}

// The log's last run counts as the latest. It is turned into input texts in the given number
// format, which has to be the one take() later reads them with.
std::optional<TakenRun> lastSteadyRun(const LiveTab& live, const RunSetup& setup,
                                      const NumberFormat& format) {
    const auto& runs = live.log().runs();
    if (runs.empty()) {
        return std::nullopt;
    }
    return TakenRun{setup, measuredRun(runs.back(), format)};
}

// Builds the widgets with their start texts first, connects the signals after that, and calls
// recompute() once at the end, so no half-built tab is ever calculated and the first answer is
// there when the tab opens.
AdviseTab::AdviseTab(const Context& context, std::function<std::optional<TakenRun>()> fromRuns,
                     std::function<std::optional<TakenRun>()> fromLive, QWidget* parent)
    : QWidget(parent), context_(context), fromRuns_(std::move(fromRuns)),
      fromLive_(std::move(fromLive)) {
    auto* layout = new QGridLayout(this);
    const QSettings settings(QStringLiteral("velkaro"), QStringLiteral("planner"));
    // Labels, start texts and edits are parallel: one index means the same field in all three, and
    // the members are assigned from edits by that index further down. A new field has to enter
    // each at the same place.
    const std::array<const char*, 6> labels = {t::kAdvisePitch, t::kGearRatio,   t::kAdviseRpm,
                                               t::kAdviseGps,   t::kBandFromRpm, t::kBandToRpm};
    // The band comes from the last session, or is 5000 to 6000 when nothing is stored. The four
    // measured values start from fixed texts each time.
    const std::array<QString, 6> startTexts = {
        QStringLiteral("21"),
        QStringLiteral("2"),
        QStringLiteral("5600"),
        QStringLiteral("72"),
        settings.value(kBandFromKey, QStringLiteral("5000")).toString(),
        settings.value(kBandToKey, QStringLiteral("6000")).toString()};
    std::array<QLineEdit*, 6> edits{};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        auto* caption = new QLabel(text(labels[i]), this);
        edits[i] = new QLineEdit(startTexts[i], this);
        edits[i]->setAccessibleName(text(labels[i]));
        caption->setBuddy(edits[i]);
        // Measurement on the left, the engine's band on the right.
        const int row = static_cast<int>(i < 4 ? i : i - 4);
        // Index 3 goes to row 3, column 0; index 4 to row 0, column 2; index 5 to row 1, column 2.
        // That leaves rows 2 and 3 of column 3 free for the two buttons that take a run.
        const int column = i < 4 ? 0 : 2;
        layout->addWidget(caption, row, column);
        layout->addWidget(edits[i], row, column + 1);
    }
    pitch = edits[0];
    gearRatio = edits[1];
    engineRpm = edits[2];
    gps = edits[3];
    bandFrom = edits[4];
    bandTo = edits[5];
    cupped = new QCheckBox(text(t::kCupped), this);
    cupped->setAccessibleName(text(t::kCupped));
    layout->addWidget(cupped, 4, 1);
    takeFromRuns = new QPushButton(text(t::kFromRuns), this);
    takeFromRuns->setAccessibleName(text(t::kFromRuns));
    layout->addWidget(takeFromRuns, 2, 3);
    takeFromLive = new QPushButton(text(t::kFromLive), this);
    takeFromLive->setAccessibleName(text(t::kFromLive));
    layout->addWidget(takeFromLive, 3, 3);

    problem = new QLabel(this);
    problem->setAccessibleName(text(t::kHint));
    QPalette red = problem->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    problem->setPalette(red);
    layout->addWidget(problem, 5, 0, 1, 4);
    slip = new QLabel(this);
    recommended = new QLabel(this);
    QFont bold = recommended->font();
    bold.setBold(true);
    recommended->setFont(bold);
    warning = new QLabel(this);
    warning->setPalette(red);
    warning->setWordWrap(true);
    // A screen reader names each line and reads what it says as its description.
    slip->setAccessibleName(text(t::kSlip));
    recommended->setAccessibleName(text(t::kColMark));
    warning->setAccessibleName(text(t::kWarning));
    for (QLabel* label : {problem, slip, recommended, warning}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    layout->addWidget(slip, 6, 0, 1, 2);
    layout->addWidget(recommended, 6, 2, 1, 2);
    layout->addWidget(warning, 7, 0, 1, 4);

    candidates = new QTableWidget(0, 6, this);
    candidates->setAccessibleName(text(t::kCandidates));
    candidates->setHorizontalHeaderLabels({text(t::kColPitch), text(t::kColRpmProportional),
                                           text(t::kColRpmRuleOfThumb), text(t::kColInBand),
                                           text(t::kColSpeed), text(t::kColMark)});
    candidates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    candidates->verticalHeader()->hide();
    candidates->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(candidates, 8, 0, 1, 4);
    auto* rules = new QLabel(text(t::kRules), this);
    rules->setWordWrap(true);
    layout->addWidget(rules, 9, 0, 1, 4);
    layout->setRowStretch(8, 1);

    for (QLineEdit* field : edits) {
        onSignal(context_, field, &QLineEdit::textChanged, [this] { recompute(); });
    }
    // editingFinished comes on Enter or when the field loses focus, so the settings are not
    // written on each keystroke as recompute() is run.
    for (QLineEdit* field : {bandFrom, bandTo}) {
        onSignal(context_, field, &QLineEdit::editingFinished, [this] { rememberBand(); });
    }
    onSignal(context_, cupped, &QCheckBox::toggled, [this] { recompute(); });
    // Makes the click handler for one source. The handler copies the function and the message, so
    // it outlives this local lambda and its arguments. An empty function counts as a source
    // without a run and shows the message.
    const auto taking = [this](const std::function<std::optional<TakenRun>()>& from,
                               const char* none) {
        return [this, from, none] {
            if (const auto taken = from ? from() : std::nullopt) {
                take(*taken);
            } else {
                showProblem(text(none));
            }
        };
    };
    onSignal(context_, takeFromRuns, &QPushButton::clicked, taking(fromRuns_, t::kNoRun));
    onSignal(context_, takeFromLive, &QPushButton::clicked, taking(fromLive_, t::kNoSteadyRun));
    recompute();
}

// Stores the texts as typed, faulty ones included, and under the same two names that the
// constructor opens the settings with; other names would make the band start from its defaults
// each time.
void AdviseTab::rememberBand() {
    QSettings settings(QStringLiteral("velkaro"), QStringLiteral("planner"));
    settings.setValue(kBandFromKey, bandFrom->text());
    settings.setValue(kBandToKey, bandTo->text());
}

// The run's engine speed and its mean GPS speed (a one-way run is its own
// mean), with the setup it was driven with. The speed as measured or as the
// mean was computed, not as shown to two decimals, so that the slip here is
// the run's slip in "Messfahrten".
void AdviseTab::take(const TakenRun& taken) {
    // The run is measured before a field is touched, so one that gives no mean speed leaves the
    // earlier inputs and their answer standing beside the message.
    const RunResults results = measureRun(taken.setup, taken.run, context_.format);
    if (results.fault || results.failure || !results.meanKmh) {
        showProblem(text(t::kRunUnusable));
        return;
    }
    // A one-way run keeps its typed text unchanged. With both directions, 70 out and 74 back for
    // instance, the computed mean is written out in the number format that recompute() parses.
    const std::string speed = taken.run.gpsBack.empty()
                                  ? taken.run.gpsOut
                                  : FloatToStr(*results.meanKmh, context_.format);
    // Without the blockers each changed field would run recompute() at once, on a mixture such as
    // the new pitch with the old engine speed. They hold back the signals while the fields fill,
    // and the one call at the end calculates the whole set. The band stays as it is, since a run
    // does not carry it.
    const QSignalBlocker blockCup(cupped);
    for (auto [field, value] : {std::pair{pitch, taken.setup.pitch},
                                {gearRatio, taken.setup.gearRatio},
                                {engineRpm, taken.run.engineRpm},
                                {gps, speed}}) {
        const QSignalBlocker block(field);
        field->setText(fromUtf8(value));
    }
    cupped->setChecked(taken.setup.cupped);
    recompute();
}

// Sets the visible text and the screen reader's description together, so the two cannot differ; an
// empty string clears both.
void AdviseTab::showProblem(const QString& reason) {
    problem->setText(reason);
    problem->setAccessibleDescription(reason);
}

// Runs in three stages: clear the old answer, read the fields, show the new advice. Each early
// return comes after the clearing, so a fault never stands beside results of earlier inputs.
void AdviseTab::recompute() {
    AdviseQuestion question;
    question.cupped = cupped->isChecked();
    // Pairs each field with the member of the question it fills. The order also decides which
    // fault is named when several fields are wrong: the first in this list.
    const std::array<std::pair<QLineEdit*, double*>, 6> fields = {{
        {pitch, &question.pitchInches},
        {gearRatio, &question.gearRatio},
        {engineRpm, &question.engineRpm},
        {gps, &question.gpsKmh},
        {bandFrom, &question.bandFromRpm},
        {bandTo, &question.bandToRpm},
    }};
    candidates->setRowCount(0);
    for (QLabel* label : {slip, recommended, warning}) {
        label->clear();
        label->setAccessibleDescription(QString());
    }
    showProblem(QString());
    QLineEdit* faulty = nullptr;
    QString reason;
    for (const auto& [field, value] : fields) {
        field->setStyleSheet(QString());
        field->setToolTip(QString());
        // After the first fault the loop goes on only to take old marks off the remaining fields;
        // their values are not read, as the question will not be asked.
        if (faulty) {
            continue;
        }
        try {
            *value = StrToFloat(toUtf8(field->text().trimmed()), context_.format);
        } catch (const EConvertError&) {
            faulty = field;
            reason = text(t::kNoNumber).arg(field->accessibleName());
            continue;
        }
        // The gear ratio, the engine speed and the pitch divide.
        if ((field == pitch || field == gearRatio || field == engineRpm) && !(*value > 0)) {
            faulty = field;
            reason = text(t::kAboveZero).arg(field->accessibleName());
        }
    }
    // From here on either the question is complete or nothing is calculated: advise() is reached
    // only when each of the six texts was a number.
    if (faulty) {
        faulty->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid red; }"));
        faulty->setToolTip(reason);
        showProblem(reason);
        return;
    }

    const Advice advice = advise(question);
    // Whether the band ascends depends on both ends, so both fields are marked. A band from 6000
    // to 5000 has two valid numbers and is still refused here.
    if (advice.problem == AdviseProblem::bandNotAscending) {
        for (QLineEdit* field : {bandFrom, bandTo}) {
            field->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid red; }"));
            field->setToolTip(text(t::kBandNotAscending));
        }
        showProblem(text(t::kBandNotAscending));
        return;
    }
    if (advice.problem == AdviseProblem::arithmetic) {
        showProblem(failureText(advice.failure));
        return;
    }

    const auto show = [](QLabel* label, const QString& shown) {
        label->setText(shown);
        label->setAccessibleDescription(shown);
    };
    const auto number = [this](double value) {
        return fromUtf8(FloatToStr(value, context_.format));
    };
    show(slip, text(t::kMeasuredSlip).arg(number(advice.slipPercent)));
    // advice.recommended is an optional index into the candidates, not a pitch, so it is looked up
    // only when it holds a value.
    show(recommended,
         advice.recommended
             ? text(t::kRecommended).arg(advice.candidates[*advice.recommended].pitchInches)
             : text(t::kNoneRecommended));
    // Without either warning the label keeps the empty text it was given at the start.
    if (advice.warning == RevWarning::overRevving) {
        show(warning, text(t::kOverRevving));
    } else if (advice.warning == RevWarning::lugging) {
        show(warning, text(t::kLugging));
    }

    // The rows have to exist before setItem() can place a cell in them. The table owns the items
    // from then on, and the next setRowCount(0) deletes them.
    candidates->setRowCount(static_cast<int>(advice.candidates.size()));
    for (std::size_t i = 0; i < advice.candidates.size(); ++i) {
        const PitchCandidate& c = advice.candidates[i];
        // The cells follow the order of the Column enum and of the header labels; the alignment
        // below relies on it to tell the two text columns from the numbers.
        const std::array<QString, 6> cells = {QString::number(c.pitchInches),
                                              number(c.rpmProportional),
                                              number(c.rpmRuleOfThumb),
                                              text(c.inBand ? t::kYes : t::kNo),
                                              number(c.speedKmh),
                                              c.recommended ? text(t::kRecommendedMark)
                                                            : QString()};
        for (std::size_t column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column != colInBand && column != colMark) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            // The recommended row differs by bold type as well as by its background, and its last
            // column says so in words, so it does not depend on colour.
            if (c.recommended) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
                item->setBackground(palette().color(QPalette::AlternateBase));
            }
            candidates->setItem(static_cast<int>(i), static_cast<int>(column), item);
        }
    }
}

} // namespace velkaro::planner
