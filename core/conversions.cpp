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

double parseNumber(std::string_view number)
{
    // strtod_l with the C locale: a point whatever the user's locale, and
    // HUGE_VAL or 0 for exponents beyond the double range.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string text(number);
    return strtod_l(text.c_str(), nullptr, cLocale);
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
