// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/runs.h"
#include "planner/context.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace velkaro::planner {

// A run's place on the chart: its engine speed and mean GPS speed in km/h.
struct RunMarker {
    double engineRpm, meanKmh;
    QString label;
};

// The line naming the setup from "Lösen" that runs are computed with. A
// value longer than a field's width is shortened with "…" (the whole value
// stays in its field there), so that a pasted list never widens the window:
// each pixel of a window's width costs a column of its backing store.
//   {"21", "2", false}  -> "Steigung 21 Zoll, Untersetzung 2, ohne Cup (aus „Lösen“)"
void showSetup(QLabel* line, const RunSetup& setup);

// "Messfahrten": the runs of the setup in "Lösen", each with its computed
// mean and slips; saved to and opened from a CSV file.
class RunsTab final : public QWidget {
  public:
    enum Column { colRpm, colGpsOut, colGpsBack, colMean, colSlipOut, colSlipBack, colSlipMean };

    RunsTab(const Context& context, std::function<RunSetup()> setup, QWidget* parent);

    QLabel* setupLine;
    QTableWidget* runs;
    QPushButton* addRun;
    QPushButton* removeRun;
    QPushButton* openRuns;
    QPushButton* saveRunsAs;
    QLabel* problem; // a refused file with its line, or the first run's fault or warning

    std::vector<RunInputs> inputs() const;
    void setInputs(const std::vector<RunInputs>& runs);
    std::vector<RunMarker> markers() const;

    // Called after the computed columns changed, for the chart.
    std::function<void()> changed;

    void recompute();
    void addRunClick();
    void removeRunClick();
    void openRunsClick();
    void saveRunsAsClick();

  private:
    QString runFaultText(const RunFault& fault) const;

    Context context_;
    std::function<RunSetup()> setup_;
    bool writing_ = false;
    bool fileProblem_ = false; // the hint shows a refused file until the next open
};

} // namespace velkaro::planner
