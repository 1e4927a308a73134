// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/solve.h"

#include "commands/speed_units.h"
#include "commands/window_texts.h"

namespace velkaro {

namespace {

// Finds one of five quantities from the other four. solveFor is the strict way in: it finds the
// single empty field, checks the rest and turns the outcome of solveOne into an answer with its
// marks. solveOne parses the given texts for the backward solver, but leaves an unknown speed to
// speedCommand, which runs the window's speed command on the raw texts. Texts, values and inUse
// are all indexed by SolveField, and casts to Unknown and Quantity rely on its order, so these
// enums must change together.
SolveOutcome speedCommand(const SolveRequest& request, const NumberFormat& format) {
    SolveOutcome outcome;
    WindowTexts texts;
    texts.Edit4 = request.texts[0];
    texts.Edit3 = request.texts[1];
    texts.Edit1 = request.texts[2];
    texts.Edit2 = request.texts[3];
    texts.CheckBox1 = request.cupped;
    Calculator calculator;
    outcome.failure = runSpeedCommand(
        calculator, texts,
        [&outcome](const std::string& text) { outcome.warnings.push_back(text); }, format);
    // Taken before the failure check, so the fields in use are known even without a result. The
    // last place belongs to the speed, the unknown here.
    outcome.inUse = {texts.Edit4, texts.Edit3, texts.Edit1, texts.Edit2, ""};
    if (outcome.failure) {
        return outcome;
    }
    outcome.speeds = SpeedResults{texts.StaticText1, texts.StaticText2, texts.StaticText3};
    // Picks the text of the requested unit through a member pointer. The value is dereferenced
    // right after the loop, so kSpeedUnits must have an entry for every SpeedUnit.
    for (const SpeedUnitTexts& unit : kSpeedUnits) {
        if (unit.unit == request.unit) {
            outcome.value = texts.*unit.field;
        }
    }
    outcome.number = numberOf(*outcome.value, format);
    return outcome;
}

} // namespace

SolveOutcome solveOne(const SolveRequest& request, const NumberFormat& format) {
    if (request.unknown == SolveField::speed) {
        return speedCommand(request, format);
    }
    SolveOutcome outcome;
    std::array<double, 5> values{};
    // The speed comes first so that it is the one reported when several texts are no numbers. The
    // index is taken from the field, not from the place in this list.
    for (const SolveField field : {SolveField::speed, SolveField::pitch, SolveField::gearRatio,
                                   SolveField::engineRpm, SolveField::slip}) {
        const auto i = static_cast<std::size_t>(field);
        if (field == request.unknown) {
            continue;
        }
        const auto value = numberOf(request.texts[i], format);
        if (!value) {
            outcome.noNumber = field;
            return outcome;
        }
        values[i] = *value;
    }
    SolveQuestion question;
    // Unknown lists the first four of SolveField in the same order.
    question.unknown = static_cast<Unknown>(static_cast<int>(request.unknown));
    question.pitch = values[0];
    question.gearRatio = values[1];
    question.engineRpm = values[2];
    question.slip = values[3];
    question.speed = values[4];
    question.unit = request.unit;
    question.cupped = request.cupped;
    const Solution solution = solve(question);
    const SolveQuestion& used = solution.inUse;
    const std::array<double, 5> inUse = {used.pitch, used.gearRatio, used.engineRpm, used.slip,
                                         used.speed};
    // Written from what the solver used, not from the request, and before the failure check, so a
    // failed solve still shows its inputs.
    for (std::size_t i = 0; i < inUse.size(); ++i) {
        if (static_cast<SolveField>(i) != request.unknown) {
            outcome.inUse[i] = FloatToStr(inUse[i], format);
        }
    }
    // The failure is set whenever the value is missing, even if it then holds `none`, so testing
    // the optional is enough for a caller.
    if (solution.failure != MathFailure::none || !solution.value) {
        outcome.failure = solution.failure;
        return outcome;
    }
    outcome.value = FloatToStr(*solution.value, format);
    outcome.number = *solution.value;
    return outcome;
}

SolveAnswer solveFor(const SolveInputs& inputs, const NumberFormat& format) {
    SolveAnswer answer;
    std::optional<SolveField> empty;
    int empties = 0;
    for (std::size_t i = 0; i < inputs.texts.size(); ++i) {
        // Only a text of no characters counts as empty. A lone space is a given field and goes to
        // the field check.
        if (inputs.texts[i].empty()) {
            ++empties;
            empty = static_cast<SolveField>(i);
        }
    }
    // Past this point `empty` holds a value, which the code below dereferences without a further
    // test.
    if (empties != 1) {
        answer.problem = SolveProblem::notExactlyOneEmpty;
        return answer;
    }
    for (std::size_t i = 0; i < inputs.texts.size(); ++i) {
        if (static_cast<SolveField>(i) == *empty) {
            continue;
        }
        // SolveField and Quantity list the five in the same order.
        if (const auto fault = fieldFault(inputs.texts[i], static_cast<Quantity>(i), format)) {
            answer.problem = *fault == FieldFault::noNumber       ? SolveProblem::noNumber
                             : *fault == FieldFault::notAboveZero ? SolveProblem::notAboveZero
                                                                  : SolveProblem::notBelowHundred;
            answer.faultyField = static_cast<SolveField>(i);
            return answer;
        }
    }
    // Set only once every given field has passed, so it marks an accepted question even if the
    // arithmetic then fails.
    answer.unknown = empty;
    // A given slip is judged before the solve, so its mark survives a failure. An unknown slip has
    // no text yet and is judged from the result below.
    answer.implausibleSlip = *empty != SolveField::slip && implausibleSlip(inputs.texts[3], format);
    const SolveOutcome outcome =
        solveOne({inputs.texts, *empty, inputs.unit, inputs.cupped}, format);
    if (outcome.failure) {
        answer.failure = outcome.failure;
        return answer;
    }
    answer.value = outcome.value.value_or("");
    if (*empty == SolveField::slip) {
        answer.implausibleSlip = implausibleSlip(answer.value, format);
    } else if (*empty != SolveField::speed) {
        // Written as a negation so that a missing number or a NaN is marked too, not just zero or,
        // say, -3. A solved speed gets neither mark.
        answer.notAboveZero = !(outcome.number && *outcome.number > 0);
    }
    return answer;
}

} // namespace velkaro
