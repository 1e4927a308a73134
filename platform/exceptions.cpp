// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/exceptions.h"

namespace velkaro {

const char* mathFailureText(MathFailure failure) {
    switch (failure) {
    case MathFailure::invalidOperation:
        return "Invalid floating point operation";
    case MathFailure::divisionByZero:
        return "Floating point division by zero";
    case MathFailure::overflow:
        return "Floating point overflow";
    case MathFailure::none:
        break;
    }
    return "";
}

void throwIfFailed(MathFailure failure) {
    switch (failure) {
    case MathFailure::invalidOperation:
        throw EInvalidOp();
    case MathFailure::divisionByZero:
        throw EZeroDivide();
    case MathFailure::overflow:
        throw EOverflow();
    case MathFailure::none:
        break;
    }
}

std::string errorBoxText(const std::string& message) {
    // A byte of 0x80 or above belongs to a non-ASCII character, whose code is
    // above that of "." too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

} // namespace velkaro
