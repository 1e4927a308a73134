// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/context.h"

#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class QAction;
class QSettings;
class QMenu;
class QMenuBar;
class QTabWidget;

namespace velkaro::planner {

class AdviseTab;
class ChartTab;
class LiveTab;
class RunsTab;
class SolveTab;
class TableTab;

// A tab that is built the first time it is shown or used. Most sessions open
// one or two of the six tabs, and building the other five at start cost a
// sixth of the planner's start-up. Used as the tab's pointer.
template <class Tab> class LazyTab {
  public:
    LazyTab(std::function<Tab*()> make, std::function<void(Tab*)> ready)
        : make_(std::move(make)), ready_(std::move(ready)) {}
    LazyTab(const LazyTab&) = delete;
    LazyTab& operator=(const LazyTab&) = delete;

    Tab* get() {
        if (!tab_) {
            tab_ = make_();
            ready_(tab_); // once tab_ is set: what it triggers may use the tab
        }
        return tab_;
    }
    Tab* built() const { return tab_; } // nullptr until built
    Tab* operator->() { return get(); }
    Tab& operator*() { return *get(); }
    operator Tab*() { return get(); }

  private:
    std::function<Tab*()> make_;
    std::function<void(Tab*)> ready_;
    Tab* tab_ = nullptr;
};

// The planner's one window: a menu "Datei" and the six tabs.
class PlannerWindow final : public QWidget {
  public:
    PlannerWindow(Dialogs& dialogs, NumberFormat format);
    ~PlannerWindow() override;

    QMenuBar* menuBar;
    QMenu* fileMenu;
    QAction* openAction;
    QAction* quitAction;
    QAction* helpAction;  // F1
    QAction* resetAction; // "Zurücksetzen": every field back to its start value
    QTabWidget* tabs;
    TableTab* tableTab; // the first tab, built with the window
    LazyTab<ChartTab> chartTab;
    LazyTab<SolveTab> solveTab;
    LazyTab<RunsTab> runsTab;
    LazyTab<LiveTab> liveTab;
    LazyTab<AdviseTab> adviseTab;

    // "Datei > Öffnen…" and the file on the command line: fills pitch, gear
    // ratio, engine speed and slip (and a run with the GPS speed) from a
    // .pmd file with the calculator's loading rules; a failure goes to the
    // standard error box.
    void openPmd(const QString& fileName);
    void openClick();

    // The last inputs of each tab, kept between runs of the program. The
    // program restores them at start and saves them at its end; tests use
    // a settings file of their own.
    void restoreInputs(QSettings& settings);
    void saveInputs(QSettings& settings) const;
    void resetClick();
    // F1: the help page, a window of its own beside the planner, opened
    // once and raised again.
    void helpClick();
    QWidget* helpPage = nullptr;

  protected:
    // A live session ends with the window, its worker joined.
    void closeEvent(QCloseEvent* event) override;

  private:
    void updateChart();
    // Puts a tab built late in its placeholder's place in `tabs`.
    void place(int index, QWidget* tab, const QString& label);
    // Builds the tab at `index` if it is not built yet.
    void build(int index);

    // A control whose value is remembered, with its settings key and the
    // value it started with.
    struct Remembered {
        QString key;
        QWidget* control;
        QVariant start;
    };
    void remember(const QString& key, QWidget* control);
    std::vector<Remembered> remembered_; // of the tabs built
    // Restored values of the tabs not built yet, set when they are.
    std::map<QString, QVariant> pending_;
    std::array<QWidget*, 6> placeholders_{};

    Context context_;
};

} // namespace velkaro::planner
