// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/speed_table.h"

#include <QAbstractTableModel>

namespace velkaro::planner {

// The speed table as the view shows it: rows engine speeds, columns pitches;
// a refused cell in red with its reason as the tooltip.
class SpeedTableModel final : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(SpeedTable table);
    const SpeedTable& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    SpeedTable table_;
};

} // namespace velkaro::planner
