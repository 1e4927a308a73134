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
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace velkaro::planner {

namespace {

// Holds the main window together: it builds the table tab at once and the other five when first
// needed, and passes changes between them through callbacks. Until then a placeholder keeps each
// tab's position; build() has the tab made, and its setup function connects it and swaps it in
// with place(). Controls given to remember() are restored, saved and reset as a group, and the
// stored values of tabs not yet built wait in pending_. A loaded file is spread over the table,
// solve and runs tabs by openPmd().
void setValue(QWidget* control, const QVariant& value) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value.toString());
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setChecked(value.toBool());
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        // A stored index that does not fit the list selects the first entry: 7 in a list of three
        // gives 0, and so does -1.
        const int index = value.toInt();
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
    }
}

// The counterpart of setValue(): text, checked state or index, in the form that setValue() reads
// back. A new kind of control needs a branch in both, and in remember() for its start value.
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

// The values are positions in `tabs` and indices into placeholders_ and the constructor's
// captions, so all of them must keep this order.
enum TabIndex { kTable, kChart, kSolve, kRuns, kLive, kAdvise };

// The remembered values of the tabs built late.
const std::array<const char*, 9> kLateKeys = {"chart/bandFrom",  "chart/bandTo",    "solve/pitch",
                                              "solve/gearRatio", "solve/engineRpm", "solve/slip",
                                              "solve/speed",     "solve/unit",      "solve/cupped"};

} // namespace

// The functions given to the late tabs use `tabs` and context_, which are set further on, so no
// tab may be built before the constructor's body has created `tabs`.
PlannerWindow::PlannerWindow(Dialogs& dialogs, NumberFormat format)
    : chartTab([this] { return new ChartTab(context_, tabs); },
               [this](ChartTab* tab) {
                   // The band fields are registered first, so restored values are in them when
                   // updateChart() asks for the first drawing.
                   remember(QStringLiteral("chart/bandFrom"), tab->bandFrom);
                   remember(QStringLiteral("chart/bandTo"), tab->bandTo);
                   updateChart();
                   // Live data that came in before the chart existed was passed to nobody, as the
                   // live tab's callback skips a chart that is not built. It is caught up here.
                   if (LiveTab* live = liveTab.built()) {
                       tab->showLive(live->chartPoints(), live->runMarkers());
                   }
                   place(kChart, tab, text(t::kChartTab));
               }),
      solveTab([this] { return new SolveTab(context_, tabs); },
               [this](SolveTab* tab) {
                   // The runs and live tabs take their setup from this tab through runSetup(), so
                   // a change here must make them compute again. A tab not built yet is left
                   // alone.
                   tab->setupChanged = [this] {
                       if (RunsTab* runs = runsTab.built()) {
                           runs->recompute();
                       }
                       if (LiveTab* live = liveTab.built()) {
                           live->recompute();
                       }
                   };
                   // A key registered for a late tab must also stand in kLateKeys. restoreInputs()
                   // and saveInputs() go by that list while the tab is unbuilt, so a key left out
                   // would not be restored into it.
                   remember(QStringLiteral("solve/pitch"), tab->pitch);
                   remember(QStringLiteral("solve/gearRatio"), tab->gearRatio);
                   remember(QStringLiteral("solve/engineRpm"), tab->engineRpm);
                   remember(QStringLiteral("solve/slip"), tab->slip);
                   remember(QStringLiteral("solve/speed"), tab->speed);
                   remember(QStringLiteral("solve/unit"), tab->unit);
                   remember(QStringLiteral("solve/cupped"), tab->cupped);
                   place(kSolve, tab, text(t::kSolveTab));
               }),
      runsTab(
          [this] {
              return new RunsTab(
                  context_, [this] { return solveTab->runSetup(); }, tabs);
          },
          [this](RunsTab* tab) {
              // Set before recompute(), so that a change reported by that first calculation
              // already reaches the chart.
              tab->changed = [this] { updateChart(); };
              tab->recompute();
              place(kRuns, tab, text(t::kRunsTab));
          }),
      liveTab(
          [this] {
              return new LiveTab(
                  context_, [this] { return solveTab->runSetup(); }, tabs);
          },
          [this](LiveTab* tab) {
              tab->changed = [this] {
                  if (ChartTab* chart = chartTab.built()) {
                      chart->showLive(liveTab->chartPoints(), liveTab->runMarkers());
                  }
              };
              // Each run once, however often the runs are taken.
              tab->runsTaken = [this](const std::vector<RunInputs>& taken) {
                  auto all = runsTab->inputs();
                  const auto same = [](const RunInputs& a, const RunInputs& b) {
                      return a.engineRpm == b.engineRpm && a.gpsOut == b.gpsOut &&
                             a.gpsBack == b.gpsBack;
                  };
                  for (const RunInputs& run : taken) {
                      // Runs are compared as texts, so "70" and "70,0" count as two. `all` grows
                      // inside the loop, which also catches a run that occurs twice within
                      // `taken`.
                      if (std::none_of(all.begin(), all.end(),
                                       [&](const RunInputs& held) { return same(held, run); })) {
                          all.push_back(run);
                      }
                  }
                  runsTab->setInputs(all);
              };
              place(kLive, tab, text(t::kLiveTab));
          }),
      adviseTab(
          [this] {
              // The tab gets functions instead of values, so whenever it asks it sees the selected
              // run, the last steady run and the setup of that moment.
              return new AdviseTab(
                  context_, [this] { return selectedRun(*runsTab, solveTab->runSetup()); },
                  [this] { return lastSteadyRun(*liveTab, solveTab->runSetup(), context_.format); },
                  tabs);
          },
          [this](AdviseTab* tab) { place(kAdvise, tab, text(AdviseTab::kTitle)); }),
      context_{dialogs, format} {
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
    // The help action is in no menu. Its shortcut works only because the action is added to the
    // window itself.
    addAction(helpAction);

    tabs = new QTabWidget(this);
    tableTab = new TableTab(context_, tabs);
    tabs->addTab(tableTab, text(t::kTableTab));
    // The other tabs' places, each with its caption (and Alt key), until the
    // tab is built.
    const std::array<QString, 6> captions = {QString(),          text(t::kChartTab),
                                             text(t::kSolveTab), text(t::kRunsTab),
                                             text(t::kLiveTab),  text(AdviseTab::kTitle)};
    for (int index = kChart; index <= kAdvise; ++index) {
        placeholders_[index] = new QWidget;
        tabs->addTab(placeholders_[index], captions[index]);
    }
    layout->addWidget(tabs);
    // The position that arrives here is read as a TabIndex by build(). That holds as long as
    // place() puts each tab exactly where its placeholder was.
    connect(tabs, &QTabWidget::currentChanged, this,
            [this](int index) { guarded(context_.dialogs, [&] { build(index); }); });

    tableTab->changed = [this] { updateChart(); };
    onSignal(context_, openAction, &QAction::triggered, [this] { openClick(); });
    onSignal(context_, quitAction, &QAction::triggered, [this] { close(); });
    onSignal(context_, helpAction, &QAction::triggered, [this] { helpClick(); });
    onSignal(context_, resetAction, &QAction::triggered, [this] { resetClick(); });
    // The keys are the names in the user's settings; renaming one drops the value stored under the
    // old name.
    remember(QStringLiteral("table/pitches"), tableTab->pitches);
    remember(QStringLiteral("table/rpmFrom"), tableTab->rpmFrom);
    remember(QStringLiteral("table/rpmTo"), tableTab->rpmTo);
    remember(QStringLiteral("table/rpmStep"), tableTab->rpmStep);
    remember(QStringLiteral("table/gearRatio"), tableTab->gearRatio);
    remember(QStringLiteral("table/slip"), tableTab->slip);
    remember(QStringLiteral("table/cupped"), tableTab->cupped);
    remember(QStringLiteral("table/unit"), tableTab->unit);
    // The first window fits the screen's free area at any scale factor,
    // frame and panels included (the area is in the same scaled pixels).
    QSize size(900, 640);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize free = screen->availableGeometry().size() * 9 / 10;
        // The window is at most nine tenths of the free area and grows to the layout's minimum
        // only within that. A free area of 800 by 600 gives 720 by 540.
        size = size.boundedTo(free).expandedTo(minimumSizeHint().boundedTo(free));
    }
    resize(size);
}

// The tabs' pages go with the window, after the members that build them.
PlannerWindow::~PlannerWindow() {
    // The base class deletes the pages after this class's members are gone. A page change
    // signalled during that would call build() on destroyed members.
    disconnect(tabs, nullptr, this, nullptr);
}

// get() is called for its effect, which is to have the tab built and placed. The table tab exists
// from the start and falls under default.
void PlannerWindow::build(int index) {
    switch (index) {
    case kChart:
        chartTab.get();
        break;
    case kSolve:
        solveTab.get();
        break;
    case kRuns:
        runsTab.get();
        break;
    case kLive:
        liveTab.get();
        break;
    case kAdvise:
        adviseTab.get();
        break;
    default:
        break;
    }
}

void PlannerWindow::place(int index, QWidget* tab, const QString& label) {
    QWidget* placeholder = placeholders_[static_cast<std::size_t>(index)];
    // Read before the insertion, while the placeholder still shows whether the user is on this
    // tab.
    const bool current = tabs->currentWidget() == placeholder;
    // The tab goes in before its placeholder, is made current in its place
    // if that was, and the placeholder goes: no other tab is shown between.
    const QSignalBlocker quiet(tabs);
    // The insertion moves the placeholder one place to the right: the chart goes in at 1, its
    // placeholder moves to 2 and is removed there. Signals are held back meanwhile, as making the
    // tab current would otherwise call build() for a tab still being built.
    tabs->insertTab(index, tab, label);
    if (current) {
        tabs->setCurrentIndex(index);
    }
    tabs->removeTab(index + 1);
    placeholders_[static_cast<std::size_t>(index)] = nullptr;
    // removeTab() takes a page out without deleting it, so the placeholder has to be deleted here.
    delete placeholder;
}

void PlannerWindow::remember(const QString& key, QWidget* control) {
    QVariant start;
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        start = edit->text();
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        start = box->isChecked();
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        start = list->currentIndex();
    }
    // The start value was read before a restored one is written below, so resetClick() goes back
    // to the tab's own default and not to the last session's input.
    remembered_.push_back({key, control, start});
    if (const auto restored = pending_.find(key); restored != pending_.end()) {
        // Taken out of the map before it is erased, since the iterator is invalid afterwards. From
        // here on the control holds the value, and saveInputs() reads it there.
        const QVariant value = restored->second;
        pending_.erase(restored);
        setValue(control, value);
    }
}

void PlannerWindow::closeEvent(QCloseEvent* event) {
    // A live tab that was never built has nothing to disconnect. Closing does not destroy the
    // window: main() still reads the inputs from it after the event loop has ended.
    if (LiveTab* live = liveTab.built()) {
        guarded(context_.dialogs, [live] { live->disconnectClick(); });
    }
    QWidget::closeEvent(event);
}

// A chart not built yet is drawn when it is; runs not taken in yet have no
// markers.
void PlannerWindow::updateChart() {
    ChartTab* chart = chartTab.built();
    if (!chart) {
        return;
    }
    const RunsTab* runs = runsTab.built();
    // The table is passed as the table tab holds it, so this can be called after a change of
    // either the table or the runs without computing it again.
    chart->show(tableTab->inputs(), tableTab->table(),
                runs ? runs->markers() : std::vector<RunMarker>{});
}

void PlannerWindow::helpClick() {
    if (!helpPage) {
        auto* page = new QTextBrowser;
        // Closing the page only hides it, so helpPage stays valid and the next call shows the same
        // page again.
        page->setAttribute(Qt::WA_DeleteOnClose, false);
        page->setWindowTitle(text(t::kHelpTitle));
        page->setAccessibleName(text(t::kHelpTitle));
        page->setHtml(text(t::kHelpPage));
        page->resize(560, 480);
        helpPage = page;
        // The page has no parent, which makes it a window of its own, so its deletion has to be
        // tied to this window's end explicitly.
        connect(this, &QObject::destroyed, page, &QObject::deleteLater);
    }
    helpPage->show();
    helpPage->raise();
    helpPage->activateWindow();
}

void PlannerWindow::restoreInputs(QSettings& settings) {
    for (const Remembered& kept : remembered_) {
        // A key that is not stored leaves the control at its start value instead of emptying it.
        if (settings.contains(kept.key)) {
            setValue(kept.control, settings.value(kept.key));
        }
    }
    for (const char* late : kLateKeys) {
        const QString key = QString::fromLatin1(late);
        const bool built = std::any_of(remembered_.begin(), remembered_.end(),
                                       [&](const Remembered& kept) { return kept.key == key; });
        // There is no control to fill yet, so the value waits until remember() is called with this
        // key. Controls that exist were filled in the loop above.
        if (!built && settings.contains(key)) {
            pending_[key] = settings.value(key);
        }
    }
}

// A tab never built holds its restored values, or its start values, which
// are kept as no value at all.
void PlannerWindow::saveInputs(QSettings& settings) const {
    for (const Remembered& kept : remembered_) {
        settings.setValue(kept.key, valueOf(kept.control));
    }
    for (const char* late : kLateKeys) {
        const QString key = QString::fromLatin1(late);
        if (std::any_of(remembered_.begin(), remembered_.end(),
                        [&](const Remembered& kept) { return kept.key == key; })) {
            continue;
        }
        if (const auto restored = pending_.find(key); restored != pending_.end()) {
            settings.setValue(key, restored->second);
        } else {
            // Reached when nothing was stored or resetClick() has emptied pending_. Without the
            // removal, an earlier session's value would come back at the next start although the
            // user had reset it.
            settings.remove(key);
        }
    }
}

// Controls that exist return to their start values. For tabs not built, dropping the waiting
// values is enough, as they then open with their own. Inputs that are not registered, such as the
// list of runs, stay.
void PlannerWindow::resetClick() {
    for (const Remembered& kept : remembered_) {
        setValue(kept.control, kept.start);
    }
    pending_.clear();
}

// The calculator's own "Prop-Motor-Daten laden" dialog.
void PlannerWindow::openClick() {
    TOpenDialog dialog(context_.dialogs);
    dialog.Filter = QStringLiteral("Propeller-Motor-Daten (*.pmd)|*.pmd|Alle Dateien|*.*");
    // A cancelled dialog ends here and changes nothing.
    if (dialog.Execute()) {
        openPmd(dialog.FileName);
    }
}

void PlannerWindow::openPmd(const QString& fileName) {
    guarded(context_.dialogs, [&] {
        WindowTexts texts;
        // The file is read into local texts first, and a failure throws before a field is touched,
        // so a file that cannot be loaded leaves the inputs as they were.
        if (const auto failure = runLoadCommand(texts, toUtf8(fileName))) {
            throw Exception(toUtf8(fileFailureText(*failure, fileName)));
        }
        // Edit4 is the pitch, Edit3 the gear ratio, Edit2 the slip and Edit1 the engine speed. A
        // pitch list in the table gives way to the file's value, while the table's engine speed
        // range stays, as the file's engine speed goes to the solve tab and to the run.
        tableTab->pitches->setText(fromUtf8(texts.Edit4));
        tableTab->gearRatio->setText(fromUtf8(texts.Edit3));
        tableTab->slip->setText(fromUtf8(texts.Edit2));
        solveTab->pitch->setText(fromUtf8(texts.Edit4));
        solveTab->gearRatio->setText(fromUtf8(texts.Edit3));
        solveTab->engineRpm->setText(fromUtf8(texts.Edit1));
        solveTab->slip->setText(fromUtf8(texts.Edit2));
        // solveFor() needs exactly one empty field. With the other four filled from the file, this
        // makes the speed the unknown.
        solveTab->speed->clear();
        // A speed in the file counts as a measured run. It is added behind the existing ones with
        // an empty way back, which measureRun() takes as a single run.
        if (!texts.Edit5.empty()) {
            auto runs = runsTab->inputs();
            runs.push_back({texts.Edit1, texts.Edit5, {}});
            runsTab->setInputs(runs);
        }
    });
}

} // namespace velkaro::planner
