// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/extended.h"

#include "platform/exceptions.h"

#if VELKARO_EXTENDED_SOFT
#include "platform/extended_soft.h"
#else
#include "platform/extended_x87.h"
#endif

namespace velkaro {

#if VELKARO_EXTENDED_SOFT
namespace backend = soft;
#else
namespace backend = x87;
#endif

#if VELKARO_EXTENDED_SOFT
Extended operator+(Extended a, Extended b) noexcept {
    return soft::add(a, b);
}
Extended operator-(Extended a, Extended b) noexcept {
    return soft::sub(a, b);
}
Extended operator*(Extended a, Extended b) noexcept {
    return soft::mul(a, b);
}
Extended operator/(Extended a, Extended b) noexcept {
    return soft::div(a, b);
}
#endif

Extended Extended::parseDecimal(std::string_view text) {
    return backend::parseDecimal(text);
}

namespace {

// An invalid operation is reported before a division by zero before an
// overflow, as the x87 orders its exceptions.
MathFailure failureOf(unsigned flags) {
    if (flags & backend::kInvalid) {
        return MathFailure::invalidOperation;
    }
    if (flags & backend::kZeroDivide) {
        return MathFailure::divisionByZero;
    }
    return MathFailure::overflow;
}

} // namespace

double FpStep::store(Extended result) {
    double stored = 0;
    throwIfFailed(storeInto(stored, result));
    return stored;
}

std::int64_t FpStep::roundToInt64(Extended value) {
    std::int64_t rounded = 0;
    throwIfFailed(roundToInt64Into(rounded, value));
    return rounded;
}

#if VELKARO_EXTENDED_SOFT

// The flags are this thread's word; each step starts it empty and gives the
// caller's back.
FpStep::FpStep() noexcept : savedFlags_(soft::flagWord) {
    soft::flagWord = 0;
}

FpStep::~FpStep() noexcept {
    soft::flagWord = savedFlags_;
}

MathFailure FpStep::storeInto(double& target, Extended result) noexcept {
    const double stored = soft::toDouble(result);
    if (const unsigned failures = soft::flagWord & soft::kFailures) {
        return failed(failures);
    }
    target = stored;
    return MathFailure::none;
}

MathFailure FpStep::roundToInt64Into(std::int64_t& target, Extended value) noexcept {
    if (const unsigned failures = soft::flagWord & soft::kFailures) {
        return failed(failures);
    }
    std::int64_t rounded;
    if (!soft::roundToInt64(value, rounded)) {
        return MathFailure::invalidOperation;
    }
    target = rounded;
    return MathFailure::none;
}

// The step's flags are over once named; the destructor gives the caller's
// back anyway.
MathFailure FpStep::failed(unsigned failures) noexcept {
    soft::flagWord = 0;
    return failureOf(failures);
}

FpCommand::FpCommand() noexcept
    : outer_(nullptr), savedStatus_(static_cast<std::uint16_t>(soft::flagWord)) {
    soft::flagWord = 0;
}

FpCommand::~FpCommand() noexcept {
    soft::flagWord = savedStatus_;
}

#else

namespace {

// Extended precision, round to nearest, every exception masked: the flags
// are read after each step instead.
constexpr std::uint16_t kCommandControl = 0x037F;

using x87::activeCommand;

} // namespace

void FpStep::enterAlone() noexcept {
    restores_ = true;
    std::fegetenv(&saved_);
    // The default environment: extended precision, round to nearest, no
    // traps, no flags.
    std::fesetenv(FE_DFL_ENV);
}

void FpStep::leaveAlone() noexcept {
    std::fesetenv(&saved_);
}

// Failure flags raised before this point are cleared; their step is over.
MathFailure FpStep::failed(unsigned failures) noexcept {
    x87::clearFlags();
    return failureOf(failures);
}

MathFailure FpStep::roundToInt64Into(std::int64_t& target, Extended value) noexcept {
    if (const unsigned failures = x87::statusWord() & x87::kFailures) {
        return failed(failures);
    }
    x87::failuresKnownClear = true;
    // frndint rounds by the mode set above: to nearest, ties to even.
    std::int64_t rounded;
    if (!x87::roundToInt64(value, rounded)) {
        return failed(x87::kInvalid);
    }
    target = rounded;
    return MathFailure::none;
}

FpCommand::FpCommand() noexcept : outer_(activeCommand) {
    // Inside another command the modes are already set and every step clears
    // a stale failure flag itself: nothing to do.
    if (outer_ != nullptr) {
        return;
    }
    savedControl_ = x87::controlWord();
    savedStatus_ = x87::statusWord();
    if ((savedStatus_ & x87::kFailures) != 0) {
        x87::clearFlags();
    }
    x87::failuresKnownClear = true;
    if (savedControl_ != kCommandControl) {
        x87::setControlWord(kCommandControl);
    }
    activeCommand = this;
}

FpCommand::~FpCommand() noexcept {
    if (outer_ != nullptr) {
        return;
    }
    activeCommand = nullptr;
    // Usually the caller had no flag and the steps left inexact: one fnclex.
    if ((x87::statusWord() & 0xFF) != (savedStatus_ & 0xFF)) {
        if ((savedStatus_ & 0xFF) == 0) {
            x87::clearFlags();
        } else {
            x87::restoreFlags(savedStatus_);
        }
    }
    // The caller's flags are back.
    x87::failuresKnownClear = (savedStatus_ & x87::kFailures) == 0;
    if (savedControl_ != kCommandControl) {
        x87::setControlWord(savedControl_);
    }
}

#endif

MathFailure roundTo2DecimalsInPlace(double& x) noexcept {
    FpStep step;
    std::int64_t hundredths = 0;
    if (const MathFailure failure =
            step.roundToInt64Into(hundredths, Extended(x) * Extended(100.0));
        failure != MathFailure::none) {
        return failure;
    }
    return step.storeInto(x, Extended::fromInt(hundredths) / Extended(100.0));
}

double roundTo2Decimals(double x) {
    throwIfFailed(roundTo2DecimalsInPlace(x));
    return x;
}

} // namespace velkaro
