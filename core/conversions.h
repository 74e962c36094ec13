// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tapisto {

// The leading number of a text: blanks, tabs and line feeds anywhere are
// ignored, a point is the only decimal separator whatever the locale, an
// exponent (E and digits) is accepted, and a text that does not start with a
// number gives 0. Out-of-range exponents give +-infinity or 0.
double leadingNumber(std::string_view text);

// A text that is a number as a whole (blanks around it allowed, a point as
// the decimal separator, an exponent accepted), or nothing for any other
// text, the empty text included.
std::optional<double> textToNumber(std::string_view text);

// Nearest integer, a half going to the even neighbour. A value the type
// cannot hold saturates to the nearest value it can (NaN gives 0).
int32_t roundToInt32(double value);
int16_t roundToInt16(double value);

// Nearest single-precision value; beyond the float range it saturates.
float toSingle(double value);

// Decimal text without a leading blank: "-120", "100", "100.5". A float is
// written with the fewest digits that read back to the same value.
std::string decimalText(int32_t value);
std::string decimalText(float value);

// A twips length as whole pixels (nearest, half to even).
int32_t twipsToPixels(float twips, float twipsPerPixel);

}  // namespace tapisto
