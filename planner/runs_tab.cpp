// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/runs_tab.h"

#include "planner/runs_file.h"
#include "planner/texts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkaro::planner {

RunsTab::RunsTab(const Context& context, std::function<RunSetup()> setup, QWidget* parent)
    : QWidget(parent), context_(context), setup_(std::move(setup)) {
    auto* layout = new QVBoxLayout(this);
    setupLine = new QLabel(this);
    layout->addWidget(setupLine);
    runs = new QTableWidget(0, 7, this);
    runs->setAccessibleName(text(t::kRuns));
    runs->setHorizontalHeaderLabels({text(t::kEngineRpm), text(t::kGpsOut), text(t::kGpsBack),
                                     text(t::kMean), text(t::kSlipOut), text(t::kSlipBack),
                                     text(t::kSlipMean)});
    runs->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(runs, 1);
    problem = new QLabel(this);
    problem->setAccessibleName(text(t::kHint));
    QPalette red = problem->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    problem->setPalette(red);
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
    onSignal(context_, runs, &QTableWidget::itemChanged, [this] {
        if (!writing_) {
            recompute();
        }
    });
    recompute();
}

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

void RunsTab::recompute() {
    const RunSetup setup = setup_();
    setupLine->setText(text(t::kRunsSetup)
                           .arg(fromUtf8(setup.pitch), fromUtf8(setup.gearRatio),
                                setup.cupped ? text(t::kWithCup) : text(t::kNoCup)));
    const auto given = inputs();
    writing_ = true;
    for (int row = 0; row < runs->rowCount(); ++row) {
        const RunInputs& run = given[static_cast<std::size_t>(row)];
        RunResults results;
        if (!run.engineRpm.empty() && !run.gpsOut.empty()) {
            results = measureRun(setup, run, context_.format);
        }
        const std::array<std::pair<int, const std::string*>, 4> computed = {
            {{colMean, &results.mean},
             {colSlipOut, &results.slipOut},
             {colSlipBack, &results.slipBack},
             {colSlipMean, &results.slipMean}}};
        for (const auto& [column, value] : computed) {
            auto* item = new QTableWidgetItem(fromUtf8(*value));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            item->setToolTip(fromUtf8(results.problem.value_or("")));
            runs->setItem(row, column, item);
        }
    }
    writing_ = false;
    if (changed) {
        changed();
    }
}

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

void RunsTab::addRunClick() {
    runs->insertRow(runs->rowCount());
    runs->setCurrentCell(runs->rowCount() - 1, colRpm);
    runs->setFocus();
}

void RunsTab::removeRunClick() {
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
        setInputs(readRunsFile(readFileBytes(*name), context_.format));
        problem->clear();
    } catch (const RunsFileError& error) {
        problem->setText(text(t::kLineError).arg(error.line).arg(fromUtf8(error.what())));
    }
}

void RunsTab::saveRunsAsClick() {
    const auto name =
        context_.dialogs.fileName({FileDialogRequest::Kind::Save, text(t::kCsvFilter)});
    if (name) {
        writeFileBytes(*name, writeRunsFile(inputs(), context_.format));
    }
}

} // namespace velkaro::planner
