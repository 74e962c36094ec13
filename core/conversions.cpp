#include "conversions.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <locale.h>
#include <stdlib.h>

namespace tapisto {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Int>
Int roundSaturating(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value);  // default rounding: half to even
    if (r <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (r >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

}  // namespace

double leadingNumber(std::string_view text)
{
    std::string squeezed;
    squeezed.reserve(text.size());
    for (char c : text)
        if (!isBlank(c))
            squeezed += c;

    // Take the longest prefix of the form [sign] digits [. digits] [E [sign] digits].
    size_t i = 0;
    std::string number;
    if (i < squeezed.size() && (squeezed[i] == '+' || squeezed[i] == '-'))
        number += squeezed[i++];
    size_t digits = 0;
    while (i < squeezed.size() && isDigit(squeezed[i])) {
        number += squeezed[i++];
        ++digits;
    }
    if (i < squeezed.size() && squeezed[i] == '.') {
        number += squeezed[i++];
        while (i < squeezed.size() && isDigit(squeezed[i])) {
            number += squeezed[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    if (i < squeezed.size() && (squeezed[i] == 'e' || squeezed[i] == 'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < squeezed.size() && (squeezed[j] == '+' || squeezed[j] == '-'))
            exponent += squeezed[j++];
        size_t expDigits = 0;
        while (j < squeezed.size() && isDigit(squeezed[j])) {
            exponent += squeezed[j++];
            ++expDigits;
        }
        if (expDigits > 0)
            number += exponent;
    }

    // strtod_l with the C locale: a point whatever the user's locale, and
    // HUGE_VAL or 0 for exponents beyond the double range.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(number.c_str(), nullptr, cLocale);
}

std::optional<double> textToNumber(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    const auto last = text.find_last_not_of(" \t");
    const std::string_view body = text.substr(first, last - first + 1);
    // The whole body must match: sign, digits with one optional point, and
    // an optional exponent with digits.
    size_t i = 0, digits = 0;
    if (i < body.size() && (body[i] == '+' || body[i] == '-'))
        ++i;
    while (i < body.size() && isDigit(body[i]))
        ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && isDigit(body[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < body.size() && isDigit(body[i]))
            ++i, ++expDigits;
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != body.size())
        return std::nullopt;
    return leadingNumber(body);
}

int32_t roundToInt32(double value) { return roundSaturating<int32_t>(value); }
int16_t roundToInt16(double value) { return roundSaturating<int16_t>(value); }

float toSingle(double value)
{
    if (std::isnan(value))
        return 0.0f;
    if (value >= double(FLT_MAX))
        return FLT_MAX;
    if (value <= -double(FLT_MAX))
        return -FLT_MAX;
    return static_cast<float>(value);
}

std::string decimalText(int32_t value) { return std::to_string(value); }

std::string decimalText(float value)
{
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        return "0";
    std::string text(buffer, end);
    if (text == "-0")
        text = "0";
    return text;
}

int32_t twipsToPixels(float twips, float twipsPerPixel)
{
    if (!(twipsPerPixel > 0.0f))
        return 0;
    return roundToInt32(double(twips) / double(twipsPerPixel));
}

}  // namespace tapisto
