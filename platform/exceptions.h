// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/math_failure.h"

#include <stdexcept>
#include <string>

namespace velkaro {

// The error box text of a failure kind; the exception classes below carry
// the same texts.
//   mathFailureText(MathFailure::divisionByZero) -> "Floating point division by zero"
//   mathFailureText(MathFailure::none)           -> ""
const char* mathFailureText(MathFailure failure);

// Throws the exception of a failure kind, for the callers that end a whole
// command on the first failure. Does nothing for MathFailure::none.
void throwIfFailed(MathFailure failure);

// The failures a handler can end with. The standard error box shows what()
// (see errorBoxText); the class tells which kind of failure it was.
class Exception : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class EMathError : public Exception {
  public:
    using Exception::Exception;
};

class EInvalidOp : public EMathError {
  public:
    EInvalidOp() : EMathError(mathFailureText(MathFailure::invalidOperation)) {}
};

class EZeroDivide : public EMathError {
  public:
    EZeroDivide() : EMathError(mathFailureText(MathFailure::divisionByZero)) {}
};

class EOverflow : public EMathError {
  public:
    EOverflow() : EMathError(mathFailureText(MathFailure::overflow)) {}
};

// "'%s' is not a valid floating point value"
class EConvertError : public Exception {
  public:
    explicit EConvertError(const std::string& text)
        : Exception("'" + text + "' is not a valid floating point value") {}
};

// "Cannot create file %s", or with the system's reason where the name alone
// does not tell it: "Cannot create file link.pmd: No such file or directory"
class EFCreateError : public Exception {
  public:
    explicit EFCreateError(const std::string& fileName)
        : Exception("Cannot create file " + fileName) {}
    EFCreateError(const std::string& fileName, const std::string& reason)
        : Exception("Cannot create file " + fileName + ": " + reason) {}
};

// "Cannot open file %s"
class EFOpenError : public Exception {
  public:
    explicit EFOpenError(const std::string& fileName) : Exception("Cannot open file " + fileName) {}
};

// A file whose content cannot be what was asked of it (a truncated data file,
// a write that did not reach the disk).
class EFileError : public Exception {
  public:
    using Exception::Exception;
};

// The text of the standard error box: the message, with "." added when its
// last character's code is above that of ".".
//   errorBoxText("Floating point overflow")  -> "Floating point overflow."
//   errorBoxText("Done.")                    -> "Done."
//   errorBoxText("Wait!")                    -> "Wait!"
std::string errorBoxText(const std::string& message);

} // namespace velkaro
