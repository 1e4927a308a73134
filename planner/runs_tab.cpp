// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/runs_tab.h"

#include "commands/runs_file.h"
#include "planner/core_texts.h"
#include "planner/field_marks.h"
#include "planner/texts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkaro::planner {

// A table of runs in which three typed columns feed four computed ones. Typing in a cell, removing
// a row and loading a file all end in recompute(), which asks the callback for the current setup,
// measures the rows, writes the results into the same table and then calls `changed`. While
// `writing_` is set, the table's own change signals are ignored. `fileProblem_` keeps a load error
// on the hint line until a cell is edited or another file is chosen.
RunsTab::RunsTab(const Context& context, std::function<RunSetup()> setup, QWidget* parent)
    : QWidget(parent), context_(context), setup_(std::move(setup)) {
    auto* layout = new QVBoxLayout(this);
    setupLine = new QLabel(this);
    layout->addWidget(setupLine);
    runs = new QTableWidget(0, 7, this);
    runs->setAccessibleName(text(t::kRuns));
    // Headers with units; the reasons name the columns without them.
    const auto withUnit = [](const char* name, const char* unit) {
        return text(name) + QStringLiteral(" (") + text(unit) + QLatin1Char(')');
    };
    // Labels are assigned by position, so their order must agree with the col constants used for
    // the cells.
    runs->setHorizontalHeaderLabels(
        {withUnit(t::kEngineRpm, t::kRpmUnit), withUnit(t::kGpsOut, t::kKmh),
         withUnit(t::kGpsBack, t::kKmh), withUnit(t::kMean, t::kKmh),
         withUnit(t::kSlipOut, t::kPercent), withUnit(t::kSlipBack, t::kPercent),
         withUnit(t::kSlipMean, t::kPercent)});
    runs->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(runs, 1);
    problem = new QLabel(this);
    problem->setAccessibleName(text(t::kHint));
    layout->addWidget(problem);
    auto* buttons = new QHBoxLayout;
    addRun = new QPushButton(text(t::kAddRun), this);
    removeRun = new QPushButton(text(t::kRemoveRun), this);
    openRuns = new QPushButton(text(t::kOpenRuns), this);
    saveRunsAs = new QPushButton(text(t::kSaveRunsAs), this);
    for (QPushButton* button : {addRun, removeRun, openRuns, saveRunsAs}) {
        button->setAccessibleName(withoutMnemonic(button->text()));
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    onSignal(context_, addRun, &QPushButton::clicked, [this] { addRunClick(); });
    onSignal(context_, removeRun, &QPushButton::clicked, [this] { removeRunClick(); });
    onSignal(context_, openRuns, &QPushButton::clicked, [this] { openRunsClick(); });
    onSignal(context_, saveRunsAs, &QPushButton::clicked, [this] { saveRunsAsClick(); });
    // itemChanged is emitted for changes made by code as well as by typing. Without the `writing_`
    // test, recompute() would start itself again from its first write.
    onSignal(context_, runs, &QTableWidget::itemChanged, [this] {
        if (!writing_) {
            fileProblem_ = false;
            recompute();
        }
    });
    // This calls the setup callback, so what it uses must be ready before the tab is constructed.
    recompute();
}

// Gives one entry per table row, blank rows included, in row order; recompute() relies on this to
// index by row. A cell that has no item yet reads as empty, and so does one holding only spaces.
std::vector<RunInputs> RunsTab::inputs() const {
    std::vector<RunInputs> found;
    const auto cell = [this](int row, int column) {
        const QTableWidgetItem* item = runs->item(row, column);
        return item ? toUtf8(item->text().trimmed()) : std::string();
    };
    for (int row = 0; row < runs->rowCount(); ++row) {
        found.push_back({cell(row, colRpm), cell(row, colGpsOut), cell(row, colGpsBack)});
    }
    return found;
}

// Replaces all rows. The guard holds off the signals of the single cells, so the table is computed
// once at the end and not on half-filled rows.
void RunsTab::setInputs(const std::vector<RunInputs>& given) {
    writing_ = true;
    runs->setRowCount(0);
    for (const RunInputs& run : given) {
        const int row = runs->rowCount();
        runs->insertRow(row);
        runs->setItem(row, colRpm, new QTableWidgetItem(fromUtf8(run.engineRpm)));
        runs->setItem(row, colGpsOut, new QTableWidgetItem(fromUtf8(run.gpsOut)));
        runs->setItem(row, colGpsBack, new QTableWidgetItem(fromUtf8(run.gpsBack)));
    }
    writing_ = false;
    recompute();
}

namespace {

// At most this many characters of a typed value in a line of text.
constexpr qsizetype kShownValueLength = 24;

// The ellipsis counts towards the limit: 24 characters stay whole, 25 become 23 and the ellipsis.
QString shortened(const QString& value) {
    return value.size() <= kShownValueLength ? value
                                             : value.left(kShownValueLength - 1) + QChar(0x2026);
}

} // namespace

void showSetup(QLabel* line, const RunSetup& setup) {
    // One arg() call with all three values fills the places in a single pass, so a "%2" typed as a
    // pitch is shown as typed and not replaced.
    line->setText(text(t::kRunsSetup)
                      .arg(shortened(fromUtf8(setup.pitch)), shortened(fromUtf8(setup.gearRatio)),
                           setup.cupped ? text(t::kWithCup) : text(t::kNoCup)));
}

void RunsTab::recompute() {
    const RunSetup setup = setup_();
    showSetup(setupLine, setup);
    // Read once before anything is written; the loop below adds and removes no rows, so the index
    // stays in range.
    const auto given = inputs();
    writing_ = true;
    QString firstReason;
    FieldMark firstMark = FieldMark::none;
    for (int row = 0; row < runs->rowCount(); ++row) {
        const RunInputs& run = given[static_cast<std::size_t>(row)];
        RunResults results;
        // A run without engine speed or way out is still being typed and is not measured. An empty
        // way back does not hold it up.
        if (!run.engineRpm.empty() && !run.gpsOut.empty()) {
            results = measureRun(setup, run, context_.format);
        }
        // A faulty cell of the run itself is framed; a faulty setup is named
        // on every row, as it is typed in "Lösen".
        QString reason;
        FieldMark mark = FieldMark::none;
        // -1 equals none of the typed columns, so a fault in the setup colours no cell.
        int faultyColumn = -1;
        // The first case that applies wins, so a row carries one reason: a faulty input goes
        // before an implausible slip, and that before a failure.
        if (results.fault) {
            mark = FieldMark::fault;
            reason = runFaultText(*results.fault);
            faultyColumn = results.fault->field == RunField::engineRpm ? colRpm
                           : results.fault->field == RunField::gpsOut  ? colGpsOut
                           : results.fault->field == RunField::gpsBack ? colGpsBack
                                                                       : -1;
        } else if (results.implausibleSlip) {
            mark = FieldMark::warning;
            reason = text(t::kSlipImplausible).arg(text(t::kSlip));
        } else if (results.failure) {
            mark = FieldMark::fault;
            reason = failureText(*results.failure);
        }
        // Cells without a fault are written too, which clears the colour and tooltip left from an
        // earlier pass once the value is corrected.
        for (const int column : {colRpm, colGpsOut, colGpsBack}) {
            if (QTableWidgetItem* item = runs->item(row, column)) {
                const bool faulty = column == faultyColumn;
                item->setToolTip(faulty ? reason : QString());
                item->setData(Qt::AccessibleDescriptionRole, faulty ? reason : QString());
                item->setBackground(faulty ? QBrush(QColor(0xff, 0xd6, 0xd6)) : QBrush());
            }
        }
        // These point into `results`, which lives until the end of this row's pass.
        const std::array<std::pair<int, const std::string*>, 4> computed = {
            {{colMean, &results.mean},
             {colSlipOut, &results.slipOut},
             {colSlipBack, &results.slipBack},
             {colSlipMean, &results.slipMean}}};
        for (const auto& [column, value] : computed) {
            // Two decimals shown; the full value in the tooltip and copied.
            auto* item = new QTableWidgetItem(fromUtf8(twoDecimals(*value, context_.format)));
            item->setData(Qt::UserRole, fromUtf8(*value));
            // Leaving out the editable flag keeps computed cells from being typed over, while they
            // can still be selected.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            // Empty parts are dropped so that a value without a reason, or a reason without a
            // value, leaves no blank line in the tooltip.
            QStringList tip{fromUtf8(*value), reason};
            tip.removeAll(QString());
            item->setToolTip(tip.join(QLatin1Char('\n')));
            item->setData(Qt::AccessibleDescriptionRole, reason);
            // The warning concerns the slip, so the mean speed keeps its plain background.
            if (mark == FieldMark::warning && column != colMean) {
                item->setBackground(QBrush(QColor(0xff, 0xe8, 0xb0)));
            }
            // The table owns its items and deletes the one replaced here, so each pass can create
            // new ones.
            runs->setItem(row, column, item);
        }
        // Only the first marked row reaches the hint line, counted from 1: a fault at index 2 is
        // reported as row 3.
        if (firstReason.isEmpty() && mark != FieldMark::none) {
            firstReason = text(t::kRunReason).arg(row + 1).arg(reason);
            firstMark = mark;
        }
    }
    writing_ = false;
    // A load error stays in place here; otherwise the line is rewritten on each pass, with an
    // empty reason if no row is marked.
    if (!fileProblem_) {
        showReason(problem, firstReason, firstMark);
    }
    if (changed) {
        changed();
    }
}

// Measures the runs again instead of reading the computed cells, whose text is cut to two
// decimals. Runs without engine speed, way out or mean are left out, so positions in the result
// need not match table rows.
std::vector<RunMarker> RunsTab::markers() const {
    std::vector<RunMarker> found;
    const RunSetup setup = setup_();
    for (const RunInputs& run : inputs()) {
        if (run.engineRpm.empty() || run.gpsOut.empty()) {
            continue;
        }
        const RunResults results = measureRun(setup, run, context_.format);
        if (!results.meanKmh) {
            continue;
        }
        try {
            found.push_back({StrToFloat(run.engineRpm, context_.format), *results.meanKmh,
                             fromUtf8(results.mean)});
        } catch (const std::exception&) {
            // A run whose engine speed is no number has no place on the chart.
        }
    }
    return found;
}

QString RunsTab::runFaultText(const RunFault& fault) const {
    // The last branch of each chain takes whatever is left. A new RunField or FieldFault value
    // needs its own branch, or it is reported as the way back or as the below-hundred fault.
    const char* name = fault.field == RunField::pitch       ? t::kPitches
                       : fault.field == RunField::gearRatio ? t::kGearRatio
                       : fault.field == RunField::engineRpm ? t::kEngineRpm
                       : fault.field == RunField::gpsOut    ? t::kGpsOut
                                                            : t::kGpsBack;
    const char* why = fault.fault == FieldFault::noNumber       ? t::kNoNumber
                      : fault.fault == FieldFault::notAboveZero ? t::kAboveZero
                                                                : t::kBelowHundred;
    return text(why).arg(text(name));
}

void RunsTab::addRunClick() {
    // The new row has no items and nothing to measure, so no recompute() is needed until a cell is
    // filled.
    runs->insertRow(runs->rowCount());
    runs->setCurrentCell(runs->rowCount() - 1, colRpm);
    runs->setFocus();
}

void RunsTab::removeRunClick() {
    // currentRow() is -1 when no cell is current. Removing a row emits no itemChanged, hence the
    // explicit recompute(), which also renumbers the reason shown.
    const int row = runs->currentRow();
    if (row >= 0) {
        runs->removeRow(row);
        recompute();
    }
}

void RunsTab::openRunsClick() {
    const auto name =
        context_.dialogs.fileName({FileDialogRequest::Kind::Open, text(t::kCsvFilter)});
    if (!name) {
        return;
    }
    try {
        // Must be cleared before setInputs(), whose recompute() would otherwise leave the old
        // message standing. A cancelled dialog returns earlier and keeps it.
        fileProblem_ = false;
        // The file is read completely before setInputs() runs, so a bad file leaves the present
        // rows untouched. Only RunsFileError is handled here; other exceptions leave this method.
        setInputs(readRunsFile(readFileBytes(*name), context_.format));
    } catch (const RunsFileError& error) {
        fileProblem_ = true;
        showReason(problem, text(t::kLineError).arg(error.line).arg(runsFileText(error)),
                   FieldMark::fault);
    }
}

void RunsTab::saveRunsAsClick() {
    if (const auto name = askSaveName(context_, t::kCsvFilter, "csv")) {
        // Only the typed columns are saved; the computed ones are worked out again on loading,
        // with the setup of that moment.
        saveFileBytes(*name, writeRunsFile(inputs(), context_.format));
    }
}

} // namespace velkaro::planner
