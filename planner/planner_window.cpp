// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/planner_window.h"

#include "commands/file_commands.h"
#include "planner/advise_tab.h"
#include "planner/chart_tab.h"
#include "planner/live_tab.h"
#include "planner/runs_tab.h"
#include "planner/solve_tab.h"
#include "planner/table_tab.h"
#include "planner/texts.h"
#include "platform/exceptions.h"
#include "platform/qt/file_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velkaro::planner {

PlannerWindow::PlannerWindow(Dialogs& dialogs, NumberFormat format) : context_{dialogs, format} {
    setWindowTitle(text(t::kTitle));
    auto* layout = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    fileMenu = menuBar->addMenu(text(t::kFile));
    openAction = fileMenu->addAction(text(t::kOpen));
    openAction->setShortcut(QKeySequence::Open);
    fileMenu->addSeparator();
    quitAction = fileMenu->addAction(text(t::kQuit));
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    tabs = new QTabWidget(this);
    tableTab = new TableTab(context_, tabs);
    chartTab = new ChartTab(context_, tabs);
    solveTab = new SolveTab(context_, tabs);
    runsTab = new RunsTab(
        context_, [this] { return solveTab->runSetup(); }, tabs);
    tabs->addTab(tableTab, text(t::kTableTab));
    tabs->addTab(chartTab, text(t::kChartTab));
    tabs->addTab(solveTab, text(t::kSolveTab));
    liveTab = new LiveTab(
        context_, [this] { return solveTab->runSetup(); }, tabs);
    tabs->addTab(runsTab, text(t::kRunsTab));
    tabs->addTab(liveTab, text(t::kLiveTab));
    adviseTab = new AdviseTab(
        context_, [this] { return selectedRun(*runsTab, solveTab->runSetup()); },
        [this] { return lastSteadyRun(*liveTab, solveTab->runSetup(), context_.format); }, tabs);
    tabs->addTab(adviseTab, text(AdviseTab::kTitle));
    layout->addWidget(tabs);

    tableTab->changed = [this] { updateChart(); };
    runsTab->changed = [this] { updateChart(); };
    solveTab->setupChanged = [this] {
        runsTab->recompute();
        liveTab->recompute();
    };
    liveTab->changed = [this] {
        chartTab->showLive(liveTab->chartPoints(), liveTab->runMarkers());
    };
    liveTab->runsTaken = [this](const std::vector<RunInputs>& taken) {
        auto all = runsTab->inputs();
        all.insert(all.end(), taken.begin(), taken.end());
        runsTab->setInputs(all);
    };
    onSignal(context_, openAction, &QAction::triggered, [this] { openClick(); });
    onSignal(context_, quitAction, &QAction::triggered, [this] { close(); });
    runsTab->recompute();
    resize(900, 640);
}

void PlannerWindow::closeEvent(QCloseEvent* event) {
    guarded(context_.dialogs, [this] { liveTab->disconnectClick(); });
    QWidget::closeEvent(event);
}

void PlannerWindow::updateChart() {
    chartTab->show(tableTab->inputs(), tableTab->table(), runsTab->markers());
}

// The calculator's own "Prop-Motor-Daten laden" dialog.
void PlannerWindow::openClick() {
    TOpenDialog dialog(context_.dialogs);
    dialog.Filter = QStringLiteral("Propeller-Motor-Daten (*.pmd)|*.pmd|Alle Dateien|*.*");
    if (dialog.Execute()) {
        openPmd(dialog.FileName);
    }
}

void PlannerWindow::openPmd(const QString& fileName) {
    guarded(context_.dialogs, [&] {
        WindowTexts texts;
        if (const auto failure = runLoadCommand(texts, toUtf8(fileName))) {
            throw Exception(*failure);
        }
        tableTab->pitches->setText(fromUtf8(texts.Edit4));
        tableTab->gearRatio->setText(fromUtf8(texts.Edit3));
        tableTab->slip->setText(fromUtf8(texts.Edit2));
        solveTab->pitch->setText(fromUtf8(texts.Edit4));
        solveTab->gearRatio->setText(fromUtf8(texts.Edit3));
        solveTab->engineRpm->setText(fromUtf8(texts.Edit1));
        solveTab->slip->setText(fromUtf8(texts.Edit2));
        solveTab->speed->clear();
        if (!texts.Edit5.empty()) {
            auto runs = runsTab->inputs();
            runs.push_back({texts.Edit1, texts.Edit5, {}});
            runsTab->setInputs(runs);
        }
    });
}

} // namespace velkaro::planner
