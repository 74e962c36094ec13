// SPDX-License-Identifier: MIT
#include "platform/win32/wide_text.h"

namespace tapisto::win32 {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Writes one code point as one to four UTF-8 bytes, six bits to each trailing byte: U+20AC becomes
// E2 82 AC. Surrogates are not rejected, which narrow() relies on for lone ones.
void append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void append(std::wstring& out, char32_t c)
{
    if (c < 0x10000) {
        out += wchar_t(c);
    } else {
        // Above U+FFFF the value splits into two ten-bit halves: U+1F600 leaves 0xF600, giving
        // D83D and DE00.
        c -= 0x10000;
        out += wchar_t(0xD800 + (c >> 10));
        out += wchar_t(0xDC00 + (c & 0x3FF));
    }
}

}  // namespace

std::wstring widen(std::string_view utf8)
{
    std::wstring out;
    // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = byte(i);
        int length = 0;
        // `least` is the smallest code point that needs this length; a smaller result is an
        // overlong form and is refused below.
        char32_t c = 0, least = 0;
        if (lead < 0x80) {
            out += wchar_t(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2, c = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3, c = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4, c = lead & 0x07, least = 0x10000;
        }
        int taken = 1;
        // Stops at the end of the text or at the first byte that is not a continuation, so a
        // cut-off sequence never swallows the character after it.
        while (length > 0 && taken < length && i + taken < utf8.size() && (byte(i + taken) & 0xC0) == 0x80) {
            c = (c << 6) | (byte(i + taken) & 0x3F);
            ++taken;
        }
        if (length == 0 || taken < length || c < least || c > 0x10FFFF) {
            // Not UTF-8: the lead byte counts as one bad character.
            out += wchar_t(Replacement);
            // Skips the lead and the continuation bytes already taken, so E2 82 followed by "a"
            // gives one U+FFFD and then the "a".
            i += length == 0 || taken == 1 ? 1 : size_t(taken);
            continue;
        }
        // A surrogate here is one of a name's lone surrogates, which
        // narrow() wrote this way: it goes back as the code unit it was.
        append(out, c);
        i += size_t(length);
    }
    return out;
}

std::string narrow(std::wstring_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char32_t unit = utf16[i];
        // Only a high surrogate directly followed by a low one is a pair. D83D DE00 gives 0x10000
        // + 0xF400 + 0x200 = U+1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00
            && utf16[i + 1] < 0xE000) {
            append(out, 0x10000 + ((unit - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            // The low half is used up too; without this step it would be written again as a lone
            // surrogate.
            ++i;
        } else {
            append(out, unit);  // a lone surrogate too, in its three bytes
        }
    }
    return out;
}

}  // namespace tapisto::win32
