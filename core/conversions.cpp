// SPDX-License-Identifier: MIT
#include "conversions.h"

#include <charconv>
#include <cfloat>
#include <algorithm>
#include <cmath>
#include <limits>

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

namespace {

// The length of the longest prefix of `text` of the form
// [sign] digits [. digits] [E [sign] digits], with at least one digit before
// the exponent; 0 when there is none. An E without digits is not taken.
size_t numberPrefix(std::string_view text)
{
    size_t i = 0, digits = 0;
    const auto skipDigits = [&] {
        size_t n = 0;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++n;
        return n;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    digits += skipDigits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += skipDigits();
    }
    if (digits == 0)
        return 0;
    const size_t mantissaEnd = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (skipDigits() == 0)
            return mantissaEnd;
    }
    return i;
}

// Whether a number the double range cannot hold is too large rather than too
// small: its decimal magnitude (significant digits before the point, or minus
// the zeros that follow the point) plus its exponent is positive.
bool beyondRangeIsLarge(std::string_view number)
{
    int64_t integerDigits = 0, fractionZeros = 0;
    bool point = false, significant = false;
    size_t i = 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        const char c = number[i];
        if (c == '.') {
            point = true;
            continue;
        }
        significant = significant || c != '0';
        if (!point && significant)
            ++integerDigits;
        else if (point && !significant)
            ++fractionZeros;
    }
    int64_t exponent = 0;
    if (i < number.size()) {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            negative = number[i++] == '-';
        for (; i < number.size() && isDigit(number[i]); ++i)
            exponent = std::min(exponent * 10 + int64_t(number[i] - '0'), int64_t{1} << 40);
        if (negative)
            exponent = -exponent;
    }
    return (integerDigits > 0 ? integerDigits : -fractionZeros) + exponent > 0;
}

// std::from_chars reads the same in every locale: a point is the decimal
// separator whatever the user's settings. Exponents beyond the double range
// give +-HUGE_VAL or 0, as strtod gives them.
double parseNumber(std::string_view number)
{
    bool negative = false;
    std::string_view body = number;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);  // from_chars takes a minus only, and no plus
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range)
        value = beyondRangeIsLarge(body) ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

}  // namespace

double leadingNumber(std::string_view text)
{
    std::string squeezed;
    squeezed.reserve(text.size());
    for (char c : text)
        if (!isBlank(c))
            squeezed += c;
    const size_t length = numberPrefix(squeezed);
    return length == 0 ? 0.0 : parseNumber(std::string_view(squeezed).substr(0, length));
}

std::optional<double> textToNumber(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    const auto last = text.find_last_not_of(" \t");
    const std::string_view body = text.substr(first, last - first + 1);
    if (numberPrefix(body) != body.size())
        return std::nullopt;
    return parseNumber(body);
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
    const std::string_view text(buffer, size_t(end - buffer));
    return text == "-0" ? std::string("0") : std::string(text);
}

int32_t twipsToPixels(float twips, float twipsPerPixel)
{
    if (!(twipsPerPixel > 0.0f))
        return 0;
    return roundToInt32(double(twips) / double(twipsPerPixel));
}

}  // namespace tapisto
