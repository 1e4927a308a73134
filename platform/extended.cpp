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
Extended operator+(Extended a, Extended b) {
    return soft::add(a, b);
}
Extended operator-(Extended a, Extended b) {
    return soft::sub(a, b);
}
Extended operator*(Extended a, Extended b) {
    return soft::mul(a, b);
}
Extended operator/(Extended a, Extended b) {
    return soft::div(a, b);
}
#endif

Extended Extended::parseDecimal(std::string_view text) {
    return backend::parseDecimal(text);
}

namespace {

// An invalid operation is reported before a division by zero before an
// overflow, as the x87 orders its exceptions.
[[noreturn]] void throwFor(unsigned flags) {
    if (flags & backend::kInvalid) {
        throw EInvalidOp();
    }
    if (flags & backend::kZeroDivide) {
        throw EZeroDivide();
    }
    throw EOverflow();
}

} // namespace

#if VELKARO_EXTENDED_SOFT

// The flags are this thread's word; each step starts it empty and gives the
// caller's back.
FpStep::FpStep() : savedFlags_(soft::flagWord) {
    soft::flagWord = 0;
}

FpStep::~FpStep() {
    soft::flagWord = savedFlags_;
}

double FpStep::store(Extended result) {
    const double stored = soft::toDouble(result);
    if (const unsigned failures = soft::flagWord & soft::kFailures) {
        throwFor(failures);
    }
    return stored;
}

std::int64_t FpStep::roundToInt64(Extended value) {
    if (const unsigned failures = soft::flagWord & soft::kFailures) {
        throwFor(failures);
    }
    std::int64_t rounded;
    if (!soft::roundToInt64(value, rounded)) {
        throw EInvalidOp();
    }
    return rounded;
}

FpCommand::FpCommand() : outer_(nullptr), savedStatus_(static_cast<std::uint16_t>(soft::flagWord)) {
    soft::flagWord = 0;
}

FpCommand::~FpCommand() {
    soft::flagWord = savedStatus_;
}

#else

namespace {

// Extended precision, round to nearest, every exception masked: the flags
// are read after each step instead.
constexpr std::uint16_t kCommandControl = 0x037F;

using x87::activeCommand;

} // namespace

void FpStep::enterAlone() {
    restores_ = true;
    std::fegetenv(&saved_);
    // The default environment: extended precision, round to nearest, no
    // traps, no flags.
    std::fesetenv(FE_DFL_ENV);
}

void FpStep::leaveAlone() {
    std::fesetenv(&saved_);
}

// Failure flags raised before this point are cleared; their step is over.
void FpStep::fail(unsigned failures) {
    x87::clearFlags();
    throwFor(failures);
}

std::int64_t FpStep::roundToInt64(Extended value) {
    if (const unsigned failures = x87::statusWord() & x87::kFailures) {
        fail(failures);
    }
    x87::failuresKnownClear = true;
    // frndint rounds by the mode set above: to nearest, ties to even.
    std::int64_t rounded;
    if (!x87::roundToInt64(value, rounded)) {
        fail(x87::kInvalid);
    }
    return rounded;
}

FpCommand::FpCommand()
    : outer_(activeCommand), savedControl_(x87::controlWord()), savedStatus_(x87::statusWord()) {
    if ((savedStatus_ & x87::kFailures) != 0) {
        x87::clearFlags();
    }
    x87::failuresKnownClear = true;
    if (savedControl_ != kCommandControl) {
        x87::setControlWord(kCommandControl);
    }
    activeCommand = this;
}

FpCommand::~FpCommand() {
    activeCommand = outer_;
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

double roundTo2Decimals(double x) {
    FpStep step;
    const std::int64_t hundredths = step.roundToInt64(Extended(x) * Extended(100.0));
    return step.store(Extended::fromInt(hundredths) / Extended(100.0));
}

} // namespace velkaro
