// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/table_model.h"

#include "planner/context.h"
#include "planner/core_texts.h"

#include <QBrush>

namespace velkaro::planner {

void SpeedTableModel::setTable(SpeedTable table) {
    beginResetModel();
    table_ = std::move(table);
    endResetModel();
}

int SpeedTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.rpms.size());
}

int SpeedTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.pitches.size());
}

QVariant SpeedTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const PlannerCell& cell =
        table_.at(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column()));
    switch (role) {
    case Qt::DisplayRole:
        return cell.failed ? coreErrorText(cell.text) : fromUtf8(cell.text);
    case Qt::ToolTipRole:
        return cell.reason.empty() ? QVariant() : QVariant(coreErrorText(cell.reason));
    case Qt::ForegroundRole:
        return cell.failed ? QVariant(QBrush(Qt::red)) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant SpeedTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || section < 0) {
        return {};
    }
    const auto& texts = orientation == Qt::Horizontal ? table_.pitches : table_.rpms;
    return static_cast<std::size_t>(section) < texts.size()
               ? QVariant(fromUtf8(texts[static_cast<std::size_t>(section)]))
               : QVariant();
}

} // namespace velkaro::planner
