// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/context.h"

#include <QVariant>
#include <QWidget>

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

// The planner's one window: a menu "Datei" and the six tabs.
class PlannerWindow final : public QWidget {
  public:
    PlannerWindow(Dialogs& dialogs, NumberFormat format);

    QMenuBar* menuBar;
    QMenu* fileMenu;
    QAction* openAction;
    QAction* quitAction;
    QAction* helpAction;  // F1
    QAction* resetAction; // "Zurücksetzen": every field back to its start value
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

    // A control whose value is remembered, with its settings key and the
    // value it started with.
    struct Remembered {
        QString key;
        QWidget* control;
        QVariant start;
    };
    std::vector<Remembered> remembered_;

    Context context_;
};

} // namespace velkaro::planner
