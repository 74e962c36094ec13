// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace tapisto {

// A failing platform operation raises one of these. The number is what the
// handlers test (76 path not found, 68 device unavailable, ...); the object is
// the path or drive that failed, kept for diagnostics even where the user only
// sees the standard text.
class NumberedError : public std::runtime_error {
public:
    NumberedError(int number, std::string object);

    int number() const noexcept { return number_; }
    const std::string& object() const noexcept { return object_; }

private:
    int number_;
    std::string object_;
};

// The platform's standard text for an error number ("Path not found" for 76).
std::string standardErrorText(int number);

namespace error {
inline constexpr int Overflow = 6;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
}  // namespace error

}  // namespace tapisto
