// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/solve_tab.h"

#include "planner/core_texts.h"
#include "planner/field_marks.h"
#include "planner/table_tab.h"
#include "planner/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velkaro::planner {

namespace {

// Builds the form that solves for whichever of five linked values is left empty, and shows the
// answer or the reason for refusing it. The five fields share one order: the text tables here, the
// start texts, fields() and the indexes in the solver's answer must agree on it, with index 1
// being the gear ratio. A press of the button or Enter reads the fields, hands their texts to
// solveFor and turns its answer into field marks and one result line. Independently of that, edits
// of the setup are reported through setupChanged.
const std::array<const char*, 5> kFieldLabels = {t::kPitches, t::kGearRatio, t::kEngineRpm,
                                                 t::kSlip, t::kSpeed};
const std::array<const char*, 5> kFieldCaptions = {t::kPitchesCaption, t::kGearRatioCaption,
                                                   t::kEngineRpmCaption, t::kSlipCaption,
                                                   t::kSpeedCaption};
const std::array<const char*, 5> kFieldHints = {t::kPitchHint, t::kGearRatioHint, t::kRpmHint,
                                                t::kSlipHint, t::kSpeedHint};

} // namespace

// The start texts leave the speed empty, so the first press of the button already has its one
// unknown.
SolveTab::SolveTab(const Context& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* layout = new QGridLayout(this);
    std::array<QLineEdit*, 5> edits{};
    const std::array<QString, 5> startTexts = {QStringLiteral("21"), QStringLiteral("2"),
                                               QStringLiteral("5500"), QStringLiteral("10"),
                                               QString()};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        auto* caption = new QLabel(text(kFieldCaptions[i]), this);
        edits[i] = new QLineEdit(startTexts[i], this);
        edits[i]->setAccessibleName(text(kFieldLabels[i]));
        setFieldHint(edits[i], text(kFieldHints[i]));
        // The Alt key in the caption moves the focus to its buddy, the field.
        caption->setBuddy(edits[i]);
        layout->addWidget(caption, static_cast<int>(i), 0);
        layout->addWidget(edits[i], static_cast<int>(i), 1);
    }
    pitch = edits[0];
    gearRatio = edits[1];
    engineRpm = edits[2];
    slip = edits[3];
    speed = edits[4];

    auto* unitCaption = new QLabel(text(t::kUnit), this);
    unit = new QComboBox(this);
    unit->setAccessibleName(text(t::kUnit));
    fillUnits(unit);
    unitCaption->setBuddy(unit);
    // Row 4 is the row the loop gave the speed, index 4, so the unit stands beside the value it
    // belongs to.
    layout->addWidget(unitCaption, 4, 2);
    layout->addWidget(unit, 4, 3);
    cupped = new QCheckBox(text(t::kCupped), this);
    cupped->setAccessibleName(text(t::kCupped));
    layout->addWidget(cupped, 5, 1);

    compute = new QPushButton(text(t::kCompute), this);
    compute->setAccessibleName(withoutMnemonic(text(t::kCompute)));
    compute->setDefault(true);
    compute->setAutoDefault(true);
    layout->addWidget(compute, 6, 1);
    auto* resultCaption = new QLabel(text(t::kResult), this);
    result = new QLabel(this);
    result->setAccessibleName(text(t::kResult));
    // Lets the user select and copy the answer from the label itself.
    result->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(resultCaption, 7, 0);
    layout->addWidget(result, 7, 1, 1, 3);
    layout->setRowStretch(8, 1);
    layout->setColumnStretch(4, 1);

    onSignal(context_, compute, &QPushButton::clicked, [this] { computeClick(); });
    // Enter in any field presses "Berechnen", as in a dialog.
    for (QLineEdit* field : edits) {
        onSignal(context_, field, &QLineEdit::returnPressed, [this] { computeClick(); });
    }
    // Only what runSetup() returns is reported. textChanged also fires when computeClick writes a
    // solved pitch or gear ratio, so the listener learns of those as well. The test is needed
    // because calling an empty std::function throws.
    for (QLineEdit* field : {pitch, gearRatio}) {
        onSignal(context_, field, &QLineEdit::textChanged, [this] {
            if (setupChanged) {
                setupChanged();
            }
        });
    }
    onSignal(context_, cupped, &QCheckBox::toggled, [this] {
        if (setupChanged) {
            setupChanged();
        }
    });
}

// Passes both texts on as typed, unparsed, so the receiver has to cope with an empty or invalid
// pitch or gear ratio.
RunSetup SolveTab::runSetup() const {
    return {toUtf8(pitch->text()), toUtf8(gearRatio->text()), cupped->isChecked()};
}

// A screen reader names the label "Ergebnis" and reads what it says as its
// description.
void SolveTab::showResult(const QString& shown, const QString& full) {
    result->setText(shown);
    result->setAccessibleDescription(shown);
    // An empty full text clears the tooltip, so a refusal does not keep the digits of the answer
    // before it.
    result->setToolTip(full);
}

void SolveTab::computeClick() {
    SolveInputs inputs;
    const auto edits = fields();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        inputs.texts[i] = toUtf8(edits[i]->text().trimmed());
    }
    inputs.unit = unitAt(unit);
    inputs.cupped = cupped->isChecked();
    const SolveAnswer answer = solveFor(inputs, context_.format);
    // The marks of the previous press go first, since each path below sets at most one and relies
    // on the others being clear.
    for (QLineEdit* field : edits) {
        markField(field, FieldMark::none);
    }
    // Handled before the other problems because no single field is at fault here and faultyField
    // is not read.
    if (answer.problem == SolveProblem::notExactlyOneEmpty) {
        showResult(text(t::kExactlyOneEmpty));
        return;
    }
    if (answer.problem) {
        const auto index = static_cast<std::size_t>(*answer.faultyField);
        const char* why = *answer.problem == SolveProblem::noNumber       ? t::kNoNumber
                          : *answer.problem == SolveProblem::notAboveZero ? t::kAboveZero
                                                                          : t::kBelowHundred;
        // With the slip at fault and no number in it, this gives "Schlupf: keine Zahl", used for
        // both the field's mark and the result line.
        const QString reason = text(why).arg(text(kFieldLabels[index]));
        markField(edits[index], FieldMark::fault, reason);
        showResult(reason);
        return;
    }
    // A failed calculation is not tied to a field, so just the result line tells it.
    if (answer.failure) {
        showResult(failureText(*answer.failure));
        return;
    }
    // unknown is read only after a problem and a failure are ruled out.
    const auto index = static_cast<std::size_t>(*answer.unknown);
    edits[index]->setText(fromUtf8(answer.value));
    // Two decimals shown; the field holds the full value, for copying and
    // for the next question.
    QString shown = text(kFieldLabels[index]) + QStringLiteral(" = ") +
                    fromUtf8(twoDecimals(answer.value, context_.format));
    QString warning;
    // A solved value that is not above zero is still shown, with a warning instead of a fault.
    // This case goes before an unusual slip, so there is at most one warning.
    if (answer.notAboveZero) {
        warning = text(t::kAboveZero).arg(text(kFieldLabels[index]));
        markField(edits[index], FieldMark::warning, warning);
    } else if (answer.implausibleSlip) {
        warning = text(t::kSlipImplausible).arg(text(t::kSlip));
        // The mark goes to the slip field even when the slip was typed and another value was
        // solved for.
        markField(slip, FieldMark::warning, warning);
    }
    if (!warning.isEmpty()) {
        shown += QStringLiteral("   ") + warning;
    }
    showResult(shown, fromUtf8(answer.value));
}

} // namespace velkaro::planner
