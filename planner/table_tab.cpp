// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/table_tab.h"

#include "planner/core_texts.h"
#include "planner/field_marks.h"
#include "planner/motor_picker.h"
#include "planner/table_model.h"
#include "planner/table_print.h"
#include "planner/texts.h"
#include "platform/exceptions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <map>

namespace velkaro::planner {

// Turns the inputs of the speed table into a computed table on each edit, and exports what is
// shown. Each change runs recompute, which either stores a table for the view, the PDF, the
// printer and the chart, or empties it and marks the faulty field. The exports are enabled only
// while a table exists. The unit helpers at the top belong together: a box's index is cast
// straight to a SpeedUnit, with -1 for no choice counted as 0.
SpeedUnit unitAt(const QComboBox* box) {
    return static_cast<SpeedUnit>(std::max(0, box->currentIndex()));
}

// Only the knots go through the translation; the other two units are written the same in each
// language. km/h is returned after the switch.
QString unitName(SpeedUnit unit) {
    switch (unit) {
    case SpeedUnit::mph:
        return QStringLiteral("mph");
    case SpeedUnit::knots:
        return text(t::kKnots);
    case SpeedUnit::kmh:
        break;
    }
    return QStringLiteral("km/h");
}

// The order of this list has to match the values of SpeedUnit, because unitAt casts the position
// in the box and does not look at its text.
void fillUnits(QComboBox* box) {
    for (const SpeedUnit unit : {SpeedUnit::kmh, SpeedUnit::mph, SpeedUnit::knots}) {
        box->addItem(unitName(unit));
    }
}

// The controls are built first, since the connections below use their pointers. The signals are
// connected after the start texts are set, so the one recompute at the end does the first
// calculation; changed is still empty then.
TableTab::TableTab(const Context& context, QWidget* parent)
    : QWidget(parent), context_(context), model_(new SpeedTableModel(this)) {
    buildControls();
    for (QLineEdit* field : {pitches, rpmFrom, rpmTo, rpmStep, gearRatio, slip}) {
        onSignal(context_, field, &QLineEdit::textChanged, [this] { recompute(); });
    }
    onSignal(context_, cupped, &QCheckBox::toggled, [this] { recompute(); });
    onSignal(context_, unit, &QComboBox::currentIndexChanged, [this] { recompute(); });
    onSignal(context_, fromMotorList, &QPushButton::clicked, [this] { fromMotorListClick(); });
    onSignal(context_, exportCsv, &QPushButton::clicked, [this] { exportCsvClick(); });
    onSignal(context_, exportPdf, &QPushButton::clicked, [this] { exportPdfClick(); });
    onSignal(context_, print, &QPushButton::clicked, [this] { printClick(); });
    auto* copy = new QAction(speeds);
    copy->setShortcut(QKeySequence::Copy);
    // Keeps the copy shortcut to the focused table, so that the text fields keep their own.
    copy->setShortcutContext(Qt::WidgetShortcut);
    speeds->addAction(copy);
    onSignal(context_, copy, &QAction::triggered, [this] { copySelection(); });
    recompute();
}

void TableTab::buildControls() {
    auto* layout = new QGridLayout(this);
    // Where the comma is the decimal separator it is part of a number, so a list needs the
    // semicolon.
    const QString listSeparator =
        context_.format.decimalSeparator == ',' ? QStringLiteral(";") : QStringLiteral(",");
    // Creates a caption in the given column and its field in the next one, which is why callers
    // pass columns 0, 2 and 4. The label becomes the accessible name, which markProblem later puts
    // in front of its reasons.
    const auto field = [&](const char* label, const char* captionText, const QString& value,
                           int row, int column) {
        auto* caption = new QLabel(text(captionText), this);
        auto* edit = new QLineEdit(value, this);
        edit->setAccessibleName(withoutMnemonic(text(label)));
        caption->setBuddy(edit);
        layout->addWidget(caption, row, column);
        layout->addWidget(edit, row, column + 1);
        return edit;
    };
    pitches = field(t::kPitches, t::kPitchesCaption, QStringLiteral("17:25:2"), 0, 0);
    gearRatio = field(t::kGearRatio, t::kGearRatioCaption, QStringLiteral("2"), 0, 2);
    slip = field(t::kSlip, t::kSlipCaption, QStringLiteral("10"), 0, 4);
    rpmFrom = field(t::kRpmFrom, t::kRpmFromCaption, QStringLiteral("3000"), 1, 0);
    rpmTo = field(t::kRpmTo, t::kRpmToCaption, QStringLiteral("6000"), 1, 2);
    rpmStep = field(t::kRpmStep, t::kRpmStepCaption, QStringLiteral("500"), 1, 4);
    // With a semicolon the first example becomes "19; 21; 23"; the second is the range the field
    // starts with.
    setFieldHint(pitches, text(t::kPitchesHint)
                              .arg(QStringLiteral("19%1 21%1 23").arg(listSeparator),
                                   QStringLiteral("17:25:2")));
    setFieldHint(gearRatio, text(t::kGearRatioHint));
    setFieldHint(slip, text(t::kSlipHint));
    for (QLineEdit* rpm : {rpmFrom, rpmTo, rpmStep}) {
        setFieldHint(rpm, text(t::kRpmHint));
    }

    cupped = new QCheckBox(text(t::kCupped), this);
    cupped->setAccessibleName(text(t::kCupped));
    layout->addWidget(cupped, 2, 1);
    auto* unitCaption = new QLabel(text(t::kUnit), this);
    unit = new QComboBox(this);
    unit->setAccessibleName(text(t::kUnit));
    fillUnits(unit);
    unitCaption->setBuddy(unit);
    layout->addWidget(unitCaption, 2, 2);
    layout->addWidget(unit, 2, 3);
    fromMotorList = new QPushButton(text(t::kFromMotorList), this);
    fromMotorList->setAccessibleName(text(t::kFromMotorList));
    layout->addWidget(fromMotorList, 2, 5);

    problem = new QLabel(this);
    problem->setAccessibleName(text(t::kHint));
    layout->addWidget(problem, 3, 0, 1, 6);

    speeds = new QTableView(this);
    speeds->setModel(model_);
    speeds->setAccessibleName(text(t::kSpeeds));
    // One Tab stop: Tab leaves the table, the arrow keys move inside it.
    speeds->setTabKeyNavigation(false);
    speeds->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Fixed sections are not measured from their contents, so a new table does not make the view
    // go through its cells for sizes.
    speeds->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    speeds->horizontalHeader()->setDefaultSectionSize(72);
    speeds->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    speeds->verticalHeader()->setDefaultSectionSize(speeds->fontMetrics().height() + 6);
    layout->addWidget(speeds, 4, 0, 1, 6);
    layout->setRowStretch(4, 1);

    auto* buttons = new QHBoxLayout;
    exportCsv = new QPushButton(text(t::kExportCsv), this);
    csvSeparator = new QComboBox(this);
    // The separator travels as the item's data, a character code that exportCsvClick casts back to
    // char, so the visible text can be translated freely.
    csvSeparator->addItem(text(t::kCsvSemicolon), QVariant(int{';'}));
    csvSeparator->addItem(text(t::kCsvComma), QVariant(int{','}));
    csvSeparator->setAccessibleName(text(t::kCsvSeparator));
    csvSeparator->setToolTip(text(t::kCsvSeparator));
    // Hidden with any other decimal separator; exportCsvClick then uses a comma whatever this box
    // holds.
    csvSeparator->setVisible(context_.format.decimalSeparator == ',');
    print = new QPushButton(text(t::kPrint), this);
    exportPdf = new QPushButton(text(t::kExportPdf), this);
    for (QPushButton* button : {exportCsv, print, exportPdf}) {
        button->setAccessibleName(button->text());
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{exportCsv, csvSeparator, print, exportPdf}) {
        buttons->addWidget(control);
    }
    buttons->addStretch();
    layout->addLayout(buttons, 5, 0, 1, 6);
}

// Collects the texts unparsed; checking them is left to the functions that receive them, which
// also get the number format.
TableInputs TableTab::inputs() const {
    TableInputs in;
    in.pitches = toUtf8(pitches->text());
    in.rpmFrom = toUtf8(rpmFrom->text());
    in.rpmTo = toUtf8(rpmTo->text());
    in.rpmStep = toUtf8(rpmStep->text());
    in.gearRatio = toUtf8(gearRatio->text());
    in.slip = toUtf8(slip->text());
    in.cupped = cupped->isChecked();
    in.unit = unitAt(unit);
    return in;
}

// Returns null for the grid, a problem of the table as a whole with no field to mark. Callers have
// to test for that.
QLineEdit* TableTab::fieldOf(TableField field) const {
    switch (field) {
    case TableField::pitches:
        return pitches;
    case TableField::rpmFrom:
        return rpmFrom;
    case TableField::rpmTo:
        return rpmTo;
    case TableField::rpmStep:
        return rpmStep;
    case TableField::gearRatio:
        return gearRatio;
    case TableField::slip:
        return slip;
    case TableField::grid:
        break;
    }
    return nullptr;
}

// Builds one sentence from the field's name and the kind of problem, then shows it in the hint
// line and, if there is a field, on that field too. Without a field the sentence starts with the
// name of the table.
void TableTab::markProblem(const InputProblem& found) {
    QLineEdit* field = fieldOf(found.field);
    const QString name = field ? field->accessibleName() : text(t::kSpeeds);
    QString reason;
    switch (found.why) {
    case InputProblem::Why::noNumber:
        reason = text(t::kNoNumber).arg(name);
        break;
    case InputProblem::Why::oneValueOnly:
        reason = text(t::kOneValueOnly).arg(name);
        break;
    case InputProblem::Why::tooManyCells:
        // The cell count is a floating-point value; format 'f' with no decimals prints 250000 as
        // such, where the default could switch to an exponent.
        reason = text(t::kTooManyCells)
                     .arg(name)
                     .arg(found.cells, 0, 'f', 0)
                     .arg(static_cast<qulonglong>(tableCellLimit()));
        break;
    case InputProblem::Why::grid:
        reason = name + QStringLiteral(": ") +
                 gridProblemText(found.gridProblem.value_or(TableGridProblem::rangeNotThreeParts));
        break;
    case InputProblem::Why::notAboveZero:
        reason = text(t::kAboveZero).arg(name);
        break;
    case InputProblem::Why::notBelowHundred:
        reason = text(t::kBelowHundred).arg(name);
        break;
    }
    showReason(problem, reason, FieldMark::fault);
    if (field) {
        markField(field, FieldMark::fault, reason);
    }
}

// Runs on each edit and leaves table, model, marks, hint and buttons in agreement. An invalid
// input is a fault and leaves no table; an unusual slip is only a warning and the table is kept.
void TableTab::recompute() {
    QLineEdit* const all[] = {pitches, rpmFrom, rpmTo, rpmStep, gearRatio, slip};
    auto result = computeTable(inputs(), context_.format);
    const auto* found = std::get_if<InputProblem>(&result);
    QLineEdit* const faulty = found ? fieldOf(found->field) : nullptr;
    QLineEdit* const doubtful =
        !found && std::get<SpeedTable>(result).implausibleSlip ? slip : nullptr;
    // The field at fault or in doubt is left out because it gets its new mark below; the others
    // lose theirs.
    for (QLineEdit* field : all) {
        if (field != faulty && field != doubtful) {
            markField(field, FieldMark::none);
        }
    }
    if (found) {
        // The stored table and the model are emptied together, so no speeds of earlier inputs stay
        // visible or exportable.
        table_.reset();
        model_->setTable({});
        markProblem(*found);
    } else {
        table_ = std::get<SpeedTable>(std::move(result));
        // The model gets its own copy, as table_ is still needed for the PDF, the printer and
        // table().
        model_->setTable(*table_);
        if (doubtful) {
            const QString warning = text(t::kSlipImplausible).arg(slip->accessibleName());
            markField(slip, FieldMark::warning, warning);
            showReason(problem, warning, FieldMark::warning);
        } else {
            showReason(problem, QString(), FieldMark::none);
        }
    }
    for (QPushButton* button : {exportCsv, print, exportPdf}) {
        button->setEnabled(table_.has_value());
    }
    // Also called without a table, so that the listener can drop what it drew before.
    if (changed) {
        changed();
    }
}

// With the start texts and km/h this gives "Geschwindigkeit in km/h bei Steigung 17:25:2 Zoll,
// Drehzahl 3000–6000 (500), Untersetzung 2, Schlupf 10 %, ohne Cup". One arg call with all six
// texts replaces them in a single pass, so a "%1" typed into a field is not filled in by a later
// argument.
QString TableTab::titleLine() const {
    return text(t::kTableTitle)
        .arg(unitName(unitAt(unit)), pitches->text(),
             rpmFrom->text() + QStringLiteral("–") + rpmTo->text() + QStringLiteral(" (") +
                 rpmStep->text() + QStringLiteral(")"),
             gearRatio->text(), slip->text(),
             cupped->isChecked() ? text(t::kWithCup) : text(t::kNoCup));
}

void TableTab::exportCsvClick() {
    if (const auto name = askSaveName(context_, t::kCsvFilter, "csv")) {
        const char separator = context_.format.decimalSeparator == ','
                                   ? static_cast<char>(csvSeparator->currentData().toInt())
                                   : ',';
        // The file is made from the inputs anew, not from table_, because the separator matters
        // here.
        saveFileBytes(*name, tableCsv(inputs(), context_.format, separator));
    }
}

void TableTab::exportPdfClick() {
    if (!table_) {
        return;
    }
    if (const auto name = askSaveName(context_, t::kPdfFilter, "pdf")) {
        const QByteArray pdf = tablePdf(titleLine(), text(t::kCorner), *table_);
        saveFileBytes(*name, pdf);
    }
}

void TableTab::printClick() {
    if (!table_) {
        return;
    }
    // Opened without a nested loop; the page is drawn once the user accepts.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    auto* dialog = new QPrintDialog(printer, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog works on the printer until it closes, so the printer is freed only when the
    // dialog is destroyed.
    connect(dialog, &QObject::destroyed, this, [printer] { delete printer; });
    connect(dialog, &QDialog::accepted, this, [this, printer] {
        guarded(context_.dialogs, [&] {
            // Checked again because this runs later, after printClick has returned. paintTable
            // throws if it cannot draw, hence the call through guarded.
            if (table_) {
                paintTable(*printer, titleLine(), text(t::kCorner), *table_);
            }
        });
    });
    dialog->open();
}

// The picker is created on first use and kept. Its callback writes the ratio with the decimal
// separator in use, so "1,85" becomes "1.85" where that is a point; setText then triggers
// recompute like typing does.
void TableTab::fromMotorListClick() {
    if (!motorPicker) {
        motorPicker = new MotorPicker(this, [this](const QString& ratio) {
            QString typed = ratio;
            typed.replace(QLatin1Char(','), QLatin1Char(context_.format.decimalSeparator));
            gearRatio->setText(typed);
        });
    }
    motorPicker->search->clear();
    motorPicker->open();
    motorPicker->search->setFocus();
}

// Copies the selection as lines of tab-separated cells, keeping gaps. With columns 1 and 3 chosen
// in one row and column 2 in the next, each line spans columns 1 to 3: the first has an empty
// middle cell, the second empty outer ones. Rows without a chosen cell are left out.
void TableTab::copySelection() {
    const QModelIndexList selected = speeds->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return;
    }
    // Ordered maps, because the selection comes in no particular order and the text needs rows and
    // columns ascending.
    std::map<int, std::map<int, QString>> rows;
    int firstColumn = selected.front().column(), lastColumn = firstColumn;
    for (const QModelIndex& index : selected) {
        // Without a role, data() returns the displayed text, so a refused cell is copied as its
        // reason.
        rows[index.row()][index.column()] = index.data().toString();
        firstColumn = std::min(firstColumn, index.column());
        lastColumn = std::max(lastColumn, index.column());
    }
    QString copied;
    for (const auto& [row, cells] : rows) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const auto it = cells.find(column);
            copied += (column == firstColumn ? QString() : QStringLiteral("\t")) +
                      (it == cells.end() ? QString() : it->second);
        }
        copied += QLatin1Char('\n');
    }
    QApplication::clipboard()->setText(copied);
}

} // namespace velkaro::planner
