// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/runs.h"
#include "commands/solve.h"
#include "planner/context.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velkaro::planner {

// "Lösen": five fields, one left empty; "Berechnen" fills it with what
// `velkaro-cli solve` prints.
class SolveTab final : public QWidget {
  public:
    SolveTab(const Context& context, QWidget* parent);

    QLineEdit* pitch;
    QLineEdit* gearRatio;
    QLineEdit* engineRpm;
    QLineEdit* slip;
    QLineEdit* speed;
    QComboBox* unit;
    QCheckBox* cupped;
    QPushButton* compute;
    QLabel* result; // "Ergebnis"

    std::array<QLineEdit*, 5> fields() const { return {pitch, gearRatio, engineRpm, slip, speed}; }
    // The setup the measured runs use.
    RunSetup runSetup() const;

    // Called when pitch, gear ratio or cup change.
    std::function<void()> setupChanged;

    void computeClick();

  private:
    void showResult(const QString& shown, const QString& full = {});

    Context context_;
};

} // namespace velkaro::planner
