// SPDX-License-Identifier: MIT
// The leading-number reader and the number conversions against references
// written another way: std::from_chars (no locale, correctly rounded) for
// reading, floor and the fraction for rounding, the neighbouring floats for
// single precision, and reading back for the decimal texts.
#include "core/conversions.h"
#include "fuzz_check.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace tapisto;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Read {
    double value;
    size_t used;
    bool outOfRange;
};

// The longest number at the start of `s`: [sign] digits [. digits] [E [sign]
// digits]. from_chars takes no '+' and would read "inf" and "nan".
std::optional<Read> referenceRead(std::string_view s)
{
    size_t skip = 0;
    if (!s.empty() && s[0] == '+')
        skip = 1;
    const std::string_view body = s.substr(skip);
    size_t first = 0;
    if (!body.empty() && body[0] == '-') {
        if (skip)
            return std::nullopt;  // "+-"
        first = 1;
    }
    if (first >= body.size() || !(isDigit(body[first]) || body[first] == '.'))
        return std::nullopt;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v,
                                           std::chars_format::general);
    if (ec == std::errc::invalid_argument)
        return std::nullopt;
    return Read{v, skip + size_t(ptr - body.data()), ec == std::errc::result_out_of_range};
}

// Out of the double range the reader gives +-infinity or 0.
bool matches(double got, const Read& expected)
{
    if (expected.outOfRange)
        return std::isinf(got) || got == 0;
    return got == expected.value;
}

template <typename Int>
Int referenceRound(double v)
{
    if (std::isnan(v))
        return 0;
    if (v <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (v >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    const double below = std::floor(v);
    const double fraction = v - below;  // exact in this range
    const auto whole = static_cast<int64_t>(below);
    int64_t r = whole;
    if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0))
        r = whole + 1;
    if (r > std::numeric_limits<Int>::max())
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

void checkRounding(double v)
{
    FUZZ_CHECK(roundToInt32(v) == referenceRound<int32_t>(v));
    FUZZ_CHECK(roundToInt16(v) == referenceRound<int16_t>(v));

    const float f = toSingle(v);
    FUZZ_CHECK(std::isfinite(f));
    if (std::isnan(v)) {
        FUZZ_CHECK(f == 0.0f);
    } else if (v >= double(FLT_MAX)) {
        FUZZ_CHECK(f == FLT_MAX);
    } else if (v <= -double(FLT_MAX)) {
        FUZZ_CHECK(f == -FLT_MAX);
    } else {
        // No float is nearer to v than the one chosen.
        const double error = std::fabs(double(f) - v);
        for (float direction : {-INFINITY, INFINITY}) {
            const float neighbour = std::nextafter(f, direction);
            if (std::isfinite(neighbour))
                FUZZ_CHECK(error <= std::fabs(double(neighbour) - v));
        }
    }

    // Decimal texts read back to the same value.
    const std::string text = decimalText(f);
    FUZZ_CHECK(!text.empty() && text != "-0" && text.front() != ' ');
    for (size_t i = 0; i < text.size(); ++i)
        FUZZ_CHECK(isDigit(text[i]) || (text[i] == '-' && i == 0) || text[i] == '.');
    FUZZ_CHECK(toSingle(leadingNumber(text)) == f);
    const int32_t n = roundToInt32(v);
    FUZZ_CHECK(roundToInt32(leadingNumber(decimalText(n))) == n);

    const float perPixel = toSingle(v / 7);
    const int32_t px = twipsToPixels(f, perPixel);
    FUZZ_CHECK(px == (perPixel > 0 ? referenceRound<int32_t>(double(f) / double(perPixel)) : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string squeezed;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            squeezed += c;
    const double leading = leadingNumber(text);
    if (const auto r = referenceRead(squeezed))
        FUZZ_CHECK(matches(leading, *r));
    else
        FUZZ_CHECK(leading == 0);

    const size_t first = text.find_first_not_of(" \t");
    const std::optional<double> whole = textToNumber(text);
    if (first == std::string_view::npos) {
        FUZZ_CHECK(!whole);
    } else {
        const std::string_view body = text.substr(first, text.find_last_not_of(" \t") - first + 1);
        const auto r = referenceRead(body);
        if (r && r->used == body.size())
            FUZZ_CHECK(whole && matches(*whole, *r));
        else
            FUZZ_CHECK(!whole);
    }

    checkRounding(leading);
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        checkRounding(raw);
    }
    return 0;
}
