// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/speed_table.h"
#include "planner/context.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace velkaro::planner {

class MotorPicker;
class SpeedTableModel;

// "Tabelle": the table's inputs, the speed table itself, updated as the
// inputs change, and its exports.
class TableTab final : public QWidget {
  public:
    TableTab(const Context& context, QWidget* parent);

    QLineEdit* pitches;
    QLineEdit* rpmFrom;
    QLineEdit* rpmTo;
    QLineEdit* rpmStep;
    QLineEdit* gearRatio;
    QLineEdit* slip;
    QCheckBox* cupped;
    QComboBox* unit;
    QPushButton* fromMotorList;
    QTableView* speeds;
    QLabel* problem; // the one-line reason of an invalid input
    QPushButton* exportCsv;
    // Shown where the decimal separator is a comma: ";" between the fields
    // (the default there, as spreadsheets of such locales read it) or ",".
    QComboBox* csvSeparator;
    QPushButton* print;
    QPushButton* exportPdf;
    MotorPicker* motorPicker = nullptr;

    TableInputs inputs() const;
    // The table of the current inputs; nothing while an input is invalid.
    const std::optional<SpeedTable>& table() const { return table_; }
    // The title line of the printout and the PDF, naming the inputs.
    QString titleLine() const;

    // Called after every recompute, for the chart.
    std::function<void()> changed;

    void recompute();
    void exportCsvClick();
    void exportPdfClick();
    void printClick();
    void fromMotorListClick();
    void copySelection();

  private:
    void buildControls();
    void markProblem(const InputProblem& problem);
    QLineEdit* fieldOf(TableField field) const;

    Context context_;
    SpeedTableModel* model_;
    std::optional<SpeedTable> table_;
};

// The unit chosen in an "Einheit" box: km/h, mph, Knoten.
SpeedUnit unitAt(const QComboBox* box);
QString unitName(SpeedUnit unit);
void fillUnits(QComboBox* box);

} // namespace velkaro::planner
