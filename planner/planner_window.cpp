// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/planner_window.h"

#include "commands/file_commands.h"
#include "planner/advise_tab.h"
#include "planner/chart_tab.h"
#include "planner/core_texts.h"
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
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace velkaro::planner {

PlannerWindow::PlannerWindow(Dialogs& dialogs, NumberFormat format) : context_{dialogs, format} {
    setWindowTitle(text(t::kTitle));
    auto* layout = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    fileMenu = menuBar->addMenu(text(t::kFile));
    openAction = fileMenu->addAction(text(t::kOpen));
    openAction->setShortcut(QKeySequence::Open);
    resetAction = fileMenu->addAction(text(t::kReset));
    fileMenu->addSeparator();
    quitAction = fileMenu->addAction(text(t::kQuit));
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    helpAction = new QAction(text(t::kHelp), this);
    helpAction->setShortcut(QKeySequence::HelpContents);
    helpAction->setShortcutContext(Qt::WindowShortcut);
    addAction(helpAction);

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
    // Each run once, however often the runs are taken.
    liveTab->runsTaken = [this](const std::vector<RunInputs>& taken) {
        auto all = runsTab->inputs();
        const auto same = [](const RunInputs& a, const RunInputs& b) {
            return a.engineRpm == b.engineRpm && a.gpsOut == b.gpsOut && a.gpsBack == b.gpsBack;
        };
        for (const RunInputs& run : taken) {
            if (std::none_of(all.begin(), all.end(),
                             [&](const RunInputs& held) { return same(held, run); })) {
                all.push_back(run);
            }
        }
        runsTab->setInputs(all);
    };
    onSignal(context_, openAction, &QAction::triggered, [this] { openClick(); });
    onSignal(context_, quitAction, &QAction::triggered, [this] { close(); });
    onSignal(context_, helpAction, &QAction::triggered, [this] { helpClick(); });
    onSignal(context_, resetAction, &QAction::triggered, [this] { resetClick(); });
    const auto remember = [this](const QString& key, QWidget* control) {
        QVariant start;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            start = edit->text();
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            start = box->isChecked();
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            start = list->currentIndex();
        }
        remembered_.push_back({key, control, start});
    };
    remember(QStringLiteral("table/pitches"), tableTab->pitches);
    remember(QStringLiteral("table/rpmFrom"), tableTab->rpmFrom);
    remember(QStringLiteral("table/rpmTo"), tableTab->rpmTo);
    remember(QStringLiteral("table/rpmStep"), tableTab->rpmStep);
    remember(QStringLiteral("table/gearRatio"), tableTab->gearRatio);
    remember(QStringLiteral("table/slip"), tableTab->slip);
    remember(QStringLiteral("table/cupped"), tableTab->cupped);
    remember(QStringLiteral("table/unit"), tableTab->unit);
    remember(QStringLiteral("chart/bandFrom"), chartTab->bandFrom);
    remember(QStringLiteral("chart/bandTo"), chartTab->bandTo);
    remember(QStringLiteral("solve/pitch"), solveTab->pitch);
    remember(QStringLiteral("solve/gearRatio"), solveTab->gearRatio);
    remember(QStringLiteral("solve/engineRpm"), solveTab->engineRpm);
    remember(QStringLiteral("solve/slip"), solveTab->slip);
    remember(QStringLiteral("solve/speed"), solveTab->speed);
    remember(QStringLiteral("solve/unit"), solveTab->unit);
    remember(QStringLiteral("solve/cupped"), solveTab->cupped);
    runsTab->recompute();
    // The first window fits the screen's free area at any scale factor,
    // frame and panels included (the area is in the same scaled pixels).
    QSize size(900, 640);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize free = screen->availableGeometry().size() * 9 / 10;
        size = size.boundedTo(free).expandedTo(minimumSizeHint().boundedTo(free));
    }
    resize(size);
}

void PlannerWindow::closeEvent(QCloseEvent* event) {
    guarded(context_.dialogs, [this] { liveTab->disconnectClick(); });
    QWidget::closeEvent(event);
}

void PlannerWindow::updateChart() {
    chartTab->show(tableTab->inputs(), tableTab->table(), runsTab->markers());
}

void PlannerWindow::helpClick() {
    if (!helpPage) {
        auto* page = new QTextBrowser;
        page->setAttribute(Qt::WA_DeleteOnClose, false);
        page->setWindowTitle(text(t::kHelpTitle));
        page->setAccessibleName(text(t::kHelpTitle));
        page->setHtml(text(t::kHelpPage));
        page->resize(560, 480);
        helpPage = page;
        connect(this, &QObject::destroyed, page, &QObject::deleteLater);
    }
    helpPage->show();
    helpPage->raise();
    helpPage->activateWindow();
}

namespace {

void setValue(QWidget* control, const QVariant& value) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value.toString());
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setChecked(value.toBool());
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        const int index = value.toInt();
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
    }
}

QVariant valueOf(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->text();
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
        return box->isChecked();
    }
    if (const auto* list = qobject_cast<const QComboBox*>(control)) {
        return list->currentIndex();
    }
    return {};
}

} // namespace

void PlannerWindow::restoreInputs(QSettings& settings) {
    for (const Remembered& kept : remembered_) {
        if (settings.contains(kept.key)) {
            setValue(kept.control, settings.value(kept.key));
        }
    }
}

void PlannerWindow::saveInputs(QSettings& settings) const {
    for (const Remembered& kept : remembered_) {
        settings.setValue(kept.key, valueOf(kept.control));
    }
}

void PlannerWindow::resetClick() {
    for (const Remembered& kept : remembered_) {
        setValue(kept.control, kept.start);
    }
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
            throw Exception(toUtf8(fileFailureText(*failure, fileName)));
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
