// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/table_model.h"

#include "planner/context.h"
#include "planner/core_texts.h"
#include "planner/texts.h"

#include <QBrush>

namespace velkaro::planner {

// Feeds a computed speed table to a Qt view, one row per engine speed and one column per pitch.
// The new table is swapped in between the two reset calls, so the view drops its old sizes and
// selection and asks for everything again. Cells and headers are then answered on demand from the
// stored table, whose numbers are already formatted text.
void SpeedTableModel::setTable(SpeedTable table) {
    beginResetModel();
    table_ = std::move(table);
    endResetModel();
}

int SpeedTableModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent gets 0 rows.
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
        return cell.failure ? failureText(*cell.failure) : fromUtf8(cell.text);
    case Qt::ToolTipRole:
        // A failure takes precedence over a warning, and a cell with neither has no tooltip.
        return cell.failure   ? QVariant(failureText(*cell.failure))
               : cell.warning ? QVariant(fromUtf8(*cell.warning))
                              : QVariant();
    case Qt::ForegroundRole:
        return cell.failure ? QVariant(QBrush(Qt::red)) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

// The headers show the numbers as velkaro-cli prints them; their unit is
// in the tooltip and the accessible description.
QVariant SpeedTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole &&
         role != Qt::AccessibleDescriptionRole) ||
        section < 0) {
        return {};
    }
    const auto& texts = orientation == Qt::Horizontal ? table_.pitches : table_.rpms;
    // Guards the lookup below, also while the table is empty.
    if (static_cast<std::size_t>(section) >= texts.size()) {
        return {};
    }
    const QString shown = fromUtf8(texts[static_cast<std::size_t>(section)]);
    if (role == Qt::DisplayRole) {
        return shown;
    }
    // In German, pitch 21 becomes "21 Zoll" and engine speed 3000 becomes "3000 U/min".
    return orientation == Qt::Horizontal ? text(t::kInches).arg(shown)
                                         : shown + QLatin1Char(' ') + text(t::kRpmUnit);
}

} // namespace velkaro::planner
