// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QTableWidget;

namespace velkaro::planner {

// The built-in motor list with a search field: typing filters the rows (any
// column may match), Enter or a double click takes the selected motor's gear
// ratio. Shown window-modal without a nested loop.
class MotorPicker final : public QDialog {
  public:
    // `chosen` gets the gear ratio text as the list has it ("2,25").
    MotorPicker(QWidget* parent, std::function<void(const QString&)> chosen);

    QLineEdit* search;
    QTableWidget* motors;

    void filter(const QString& words);
    void take();

  private:
    std::function<void(const QString&)> chosen_;
};

} // namespace velkaro::planner
