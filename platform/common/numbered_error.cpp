// SPDX-License-Identifier: MIT
#include "numbered_error.h"

namespace tapisto {

// Builds the exception text from a fixed table plus the failing object, so 76 with "/a" reads
// "Path not found: /a"; the base class is initialised first and reads object before the last
// initialiser moves it away.
NumberedError::NumberedError(int number, std::string object)
    : std::runtime_error(standardErrorText(number) + ": " + object),
      number_(number),
      object_(std::move(object))
{
}

std::string standardErrorText(int number)
{
    switch (number) {
    case error::Overflow: return "Overflow";
    case error::DivisionByZero: return "Division by zero";
    case error::TypeMismatch: return "Type mismatch";
    case error::DeviceUnavailable: return "Device unavailable";
    case error::PermissionDenied: return "Permission denied";
    case error::PathFileAccess: return "Path/File access error";
    case error::PathNotFound: return "Path not found";
    default: return "Application-defined or object-defined error";
    }
}

}  // namespace tapisto
