// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/runs.h"
#include "planner/context.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velkaro::planner {

class LiveTab;
class RunsTab;

// A measured run with the setup it was driven with.
struct TakenRun {
    RunSetup setup;
    RunInputs run;
};

// The run selected in "Messfahrten" (the last one when none is), and the
// last steady run of "Live"; nothing when there is none.
std::optional<TakenRun> selectedRun(const RunsTab& runs, const RunSetup& setup);
std::optional<TakenRun> lastSteadyRun(const LiveTab& live, const RunSetup& setup,
                                      const NumberFormat& format);

// "Propeller wählen": from a full-throttle measurement and the engine's rated
// band, the whole-inch pitches around the measured one with the rpm each is
// expected to give, as `velkaro-cli advise` prints them; the recommended
// row marked, a warning when the engine over-revs or lugs.
class AdviseTab final : public QWidget {
  public:
    enum Column { colPitch, colRpmProportional, colRpmRuleOfThumb, colInBand, colSpeed, colMark };
    static const char* const kTitle;

    AdviseTab(const Context& context, std::function<std::optional<TakenRun>()> fromRuns,
              std::function<std::optional<TakenRun>()> fromLive, QWidget* parent);

    QLineEdit* pitch;
    QLineEdit* gearRatio;
    QLineEdit* engineRpm;
    QLineEdit* gps;
    QCheckBox* cupped;
    QLineEdit* bandFrom; // remembered
    QLineEdit* bandTo;   // remembered
    QPushButton* takeFromRuns;
    QPushButton* takeFromLive;
    QLabel* slip;        // the measured slip
    QLabel* recommended; // the recommended pitch, or that there is none
    QLabel* warning;     // over-revving or lugging
    QLabel* problem;     // an input the advice cannot take
    QTableWidget* candidates;

    void recompute();
    void take(const TakenRun& taken);

  private:
    void showProblem(const QString& reason);
    void rememberBand();

    Context context_;
    std::function<std::optional<TakenRun>()> fromRuns_;
    std::function<std::optional<TakenRun>()> fromLive_;
};

} // namespace velkaro::planner
