// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/context.h"

#include <QWidget>

class QAction;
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

// The planner's one window: a menu "Datei" and the six tabs.
class PlannerWindow final : public QWidget {
  public:
    PlannerWindow(Dialogs& dialogs, NumberFormat format);

    QMenuBar* menuBar;
    QMenu* fileMenu;
    QAction* openAction;
    QAction* quitAction;
    QTabWidget* tabs;
    TableTab* tableTab;
    ChartTab* chartTab;
    SolveTab* solveTab;
    RunsTab* runsTab;
    LiveTab* liveTab;
    AdviseTab* adviseTab;

    // "Datei > Öffnen…" and the file on the command line: fills pitch, gear
    // ratio, engine speed and slip (and a run with the GPS speed) from a
    // .pmd file with the calculator's loading rules; a failure goes to the
    // standard error box.
    void openPmd(const QString& fileName);
    void openClick();

  protected:
    // A live session ends with the window, its worker joined.
    void closeEvent(QCloseEvent* event) override;

  private:
    void updateChart();

    Context context_;
};

} // namespace velkaro::planner
