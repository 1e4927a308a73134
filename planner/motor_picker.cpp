// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/motor_picker.h"

#include "planner/texts.h"
#include "resources/resources.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkaro::planner {

namespace {

// Fills a table once, in the constructor, from the tab-separated lines of a resource, and
// afterwards only hides or shows rows, so a row keeps its number for the dialog's life. Typing in
// the search field runs filter(), which also moves the selection to the first row that matches. Ok
// and a double click both run take(), which hands the gear ratio text of the selected row to the
// callback and then closes the dialog as accepted.
constexpr int kGearColumn = 4;

} // namespace

MotorPicker::MotorPicker(QWidget* parent, std::function<void(const QString&)> chosen)
    : QDialog(parent), chosen_(std::move(chosen)) {
    setWindowTitle(text(t::kMotorList));
    auto* layout = new QVBoxLayout(this);
    auto* searchLabel = new QLabel(text(t::kSearch), this);
    search = new QLineEdit(this);
    search->setAccessibleName(text(t::kSearch));
    searchLabel->setBuddy(search);
    layout->addWidget(searchLabel);
    layout->addWidget(search);

    // Each line of the list: maker, model, hp, year, gear ratio, tab-separated.
    const QStringList lines =
        resourceText(QStringLiteral("motorlist.txt")).split(QLatin1Char('\n'));
    motors = new QTableWidget(0, 5, this);
    motors->setAccessibleName(text(t::kMotorList));
    motors->setHorizontalHeaderLabels(
        {text(t::kMaker), text(t::kModel), text(t::kHp), text(t::kYear), text(t::kGearRatio)});
    motors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    motors->setSelectionBehavior(QAbstractItemView::SelectRows);
    motors->setSelectionMode(QAbstractItemView::SingleSelection);
    motors->verticalHeader()->hide();
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A short line, such as the empty one after a final line break, gives no row. Each row
        // therefore has an item in all five columns, and filter() and take() can use item()
        // without a null check.
        if (fields.size() < 5) {
            continue;
        }
        const int row = motors->rowCount();
        motors->insertRow(row);
        for (int column = 0; column < 5; ++column) {
            motors->setItem(row, column, new QTableWidgetItem(fields[column].trimmed()));
        }
    }
    motors->resizeColumnsToContents();
    layout->addWidget(motors);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { take(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(motors, &QTableWidget::cellDoubleClicked, this, [this] { take(); });
    connect(search, &QLineEdit::textChanged, this, [this](const QString& words) { filter(words); });
    resize(560, 420);
}

void MotorPicker::filter(const QString& words) {
    const QStringList parts = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int firstShown = -1;
    for (int row = 0; row < motors->rowCount(); ++row) {
        QString line;
        for (int column = 0; column < motors->columnCount(); ++column) {
            // The space keeps a word from matching across two cells: without it, "40" beside
            // "1998" would answer to "4019".
            line += motors->item(row, column)->text() + QLatin1Char(' ');
        }
        // All words must occur, in whatever columns and order. An empty search has no words, and
        // all_of over nothing is true, so all rows come back.
        const bool shown = std::all_of(parts.begin(), parts.end(), [&](const QString& part) {
            return line.contains(part, Qt::CaseInsensitive);
        });
        motors->setRowHidden(row, !shown);
        if (shown && firstShown < 0) {
            firstShown = row;
        }
    }
    // Without a match the selection stays on a row that is now hidden; take() refuses such a row.
    if (firstShown >= 0) {
        motors->selectRow(firstShown);
    }
}

void MotorPicker::take() {
    const auto selected = motors->selectionModel()->selectedRows();
    if (selected.isEmpty() || motors->isRowHidden(selected.front().row())) {
        return;
    }
    chosen_(motors->item(selected.front().row(), kGearColumn)->text());
    accept();
}

} // namespace velkaro::planner
