// SPDX-License-Identifier: MIT
#include "platform/common/ini_text.h"

#include <cstdint>

namespace tapisto::ini {

namespace {

constexpr std::string_view kByteArrayOpen = "@ByteArray(";
// QSettings' form of a text with a NUL in it.
constexpr std::string_view kStringOpen = "@String(";

// A line feed is not a blank here. The carriage return is, which is how the '\r' of a CRLF line
// drops off a value after parse has removed only the '\n'.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Takes a whole code point: narrowed to a char, U+0130 would become 0x30 and pass for the digit
// '0'.
bool isHexDigit(uint32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// -1 marks a character that is no hex digit; callers test for it before they use the number.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Surrogates and values above 0x10FFFF become U+FFFD, so what is appended is valid UTF-8 for any
// input. Example: U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The length of the UTF-8 sequence at `s[i]` and its code point, or 0 when
// the bytes there are not one.
size_t utf8At(std::string_view s, size_t i, uint32_t& cp)
{
    // Needs i < s.size(): the lead byte is read before any length check.
    const auto b = [&](size_t k) { return uint8_t(s[i + k]); };
    const uint8_t lead = b(0);
    size_t n;
    uint32_t min;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        n = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past the Unicode range. C0 AF, for instance,
    // decodes to 0x2F, which is below the two-byte minimum of 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Unescapes a value; `bytes`: an escaped code point up to 0xFF is that byte
// rather than the character's UTF-8.
std::string unescaped(std::string_view raw, bool bytes)
{
    std::string out;
    size_t kept = 0;  // the length without trailing blanks outside quotes
    bool quoted = false;
    size_t i = 0;
    while (i < raw.size() && isBlank(raw[i]))
        ++i;
    const auto emit = [&](uint32_t cp) {
        if (bytes && cp <= 0xFF)
            out += char(cp);
        else
            appendUtf8(out, cp);
        // An escaped character counts as content even when it is a blank, so a final `\t` survives
        // where a literal tab is cut.
        kept = out.size();
    };
    while (i < raw.size()) {
        const char c = raw[i++];
        // Quotes are dropped and may open or close anywhere in the value. Blanks before an opening
        // quote are kept too: `a "b"` gives `a b`.
        if (c == '"') {
            quoted = !quoted;
            kept = out.size();
            continue;
        }
        if (c != '\\') {
            out += c;
            if (quoted || !isBlank(c))
                kept = out.size();
            continue;
        }
        // A lone backslash at the very end escapes nothing and is dropped.
        if (i == raw.size())
            break;
        const char e = raw[i++];
        switch (e) {
        case '\n':
            continue;  // the line goes on
        case '\r':
            if (i < raw.size() && raw[i] == '\n')
                ++i;
            continue;
        case 'a': emit('\a'); break;
        case 'b': emit('\b'); break;
        case 'f': emit('\f'); break;
        case 'n': emit('\n'); break;
        case 'r': emit('\r'); break;
        case 't': emit('\t'); break;
        case 'v': emit('\v'); break;
        // Takes as many hex digits as follow, with no fixed length. escapedValue therefore has to
        // escape a hex digit that comes right after such an escape.
        case 'x': {
            uint32_t cp = 0;
            while (i < raw.size() && hexValue(raw[i]) >= 0) {
                cp = cp * 16 + uint32_t(hexValue(raw[i++]));
                if (cp > 0x10FFFF)
                    cp = 0x110000;  // kept out of range, and from overflowing
            }
            emit(cp);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                uint32_t cp = uint32_t(e - '0');
                // The digit count is not limited, but the loop stops once cp passes 0x10FFFF, so
                // it cannot overflow. `\101` gives 1, 8, then 65, an 'A'; `\0` also ends up here.
                while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7' && cp <= 0x10FFFF)
                    cp = cp * 8 + uint32_t(raw[i++] - '0');
                emit(cp);
            } else {
                // \" \\ \' \? and anything else: the character itself.
                out += e;
                kept = out.size();
            }
        }
    }
    out.resize(kept);
    return out;
}

// One line of the file as a list of its parts.
struct Line {
    enum Kind { Other, Header, Entry } kind = Other;
    std::string section;  // the header's name, or the section an entry is in
    std::string key;
    std::string text;  // the line's bytes, its line break included
    // Whether a line break ends it (the last line of a file may have none, or
    // an escaped one), and whether a backslash ends it.
    bool terminated = true, openEscape = false;
    // Where an entry's value stands in `text`.
    size_t valueAt = 0, valueSize = 0;
    // Built from offsets on each call, because a stored view could dangle when a Line is moved
    // within the vector. The result is valid only while `text` is unchanged.
    std::string_view raw() const { return std::string_view(text).substr(valueAt, valueSize); }
};

// The end of the logical line starting at `from`: a backslash escapes the
// next byte, so a backslash before the line break continues the line. Says
// whether a line break ended it, and whether it ends in a backslash that
// escapes nothing yet.
size_t lineEnd(std::string_view file, size_t from, bool& terminated, bool& openEscape)
{
    size_t i = from;
    terminated = openEscape = false;
    while (i < file.size()) {
        if (file[i] == '\\') {
            // Without this test the step of two would run past the end. When the escaped byte is
            // the file's last one, the loop just ends with both flags false.
            if (i + 1 == file.size()) {
                openEscape = true;
                return file.size();
            }
            i += 2;
            continue;
        }
        if (file[i++] == '\n') {
            terminated = true;
            break;
        }
    }
    return i;
}

// Splits the content of a line (without its break) into kind, name and value.
void classify(Line& line, std::string_view content, const std::string& section)
{
    // A comment starts at a ';' outside quotes.
    bool quoted = false;
    // The byte after a backslash is skipped, so `\"` does not toggle the quoting and `\;` does not
    // start a comment.
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\\') {
            ++i;
        } else if (content[i] == '"') {
            quoted = !quoted;
        } else if (content[i] == ';' && !quoted) {
            content = content.substr(0, i);
            break;
        }
    }
    const std::string_view body = trimmed(content);
    // Set before the early returns, so blank lines and comments carry their section as well.
    line.section = section;
    if (body.empty())
        return;
    if (body.front() == '[') {
        const size_t close = body.find(']');
        // A '[' without its ']' is no header: the line stays Other and the section before it goes
        // on.
        if (close == std::string_view::npos)
            return;
        line.kind = Line::Header;
        line.section = unescapedName(trimmed(body.substr(1, close - 1)));
        return;
    }
    // The first '=' separates name from value, so later ones belong to the value. A name can hold
    // one only as `%3D`, which is how escapedName writes it.
    const size_t eq = content.find('=');
    if (eq == std::string_view::npos)
        return;
    line.kind = Line::Entry;
    line.key = unescapedName(trimmed(content.substr(0, eq)));
    // Relies on `content` being a view into line.text, which makes the pointer difference an
    // offset. For `a=1`, eq is 1, so valueAt is 2 and valueSize is 1.
    line.valueAt = size_t(content.data() - line.text.data()) + eq + 1;
    line.valueSize = content.size() - eq - 1;
}

// The texts of the lines, joined in order, give the file back byte for byte; withValues depends on
// this to leave other lines untouched.
std::vector<Line> parse(std::string_view file)
{
    std::vector<Line> lines;
    std::string section;
    size_t at = 0;
    // A byte order mark stays, as a line of its own.
    if (file.substr(0, 3) == "\xEF\xBB\xBF") {
        // Joined to the first line, the mark would hide a '[' from classify, which looks at the
        // front character. `terminated` keeps its default of true, so endLine adds no break after
        // it.
        lines.push_back({Line::Other, "", "", std::string(file.substr(0, 3))});
        at = 3;
    }
    while (at < file.size()) {
        Line line;
        const size_t end = lineEnd(file, at, line.terminated, line.openEscape);
        line.text = std::string(file.substr(at, end - at));
        // A view of line.text, not of `file`, as classify computes valueAt from it. The offset
        // still holds after the line is moved into the vector.
        std::string_view content = line.text;
        if (!content.empty() && content.back() == '\n')
            content.remove_suffix(1);
        classify(line, content, section);
        // A header's section applies to the lines after it until the next header; lines before the
        // first one have an empty section.
        if (line.kind == Line::Header)
            section = line.section;
        lines.push_back(std::move(line));
        at = end;
    }
    return lines;
}

// Returns string literals, so the view stays valid when the caller overwrites `text`.
std::string_view lineBreakOf(const std::string& text)
{
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        return "\r\n";
    if (!text.empty() && text.back() == '\n')
        return "\n";
    return "";
}

// Ends the last line of the file so that a line can follow. After a
// backslash that escapes nothing yet, the first break is escaped and a
// second one ends the line; its value stays the same.
void endLine(Line& line)
{
    // A last line that ends in an escaped break has both flags false: that break only continued
    // the line, so a single further one ends it.
    if (line.terminated)
        return;
    line.text += line.openEscape ? "\n\n" : "\n";
    line.terminated = true;
    line.openEscape = false;
}

}  // namespace

// An empty text counts as UTF-8. utf8At gives at least 1 for a valid sequence, so the loop always
// moves on.
bool isUtf8(std::string_view text)
{
    uint32_t cp;
    for (size_t i = 0; i < text.size();) {
        const size_t n = utf8At(text, i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string unescapedValue(std::string_view raw)
{
    std::string text = unescaped(raw, false);
    // Has to come before the marker tests: `@@String(x)` stands for the literal text `@String(x)`
    // and must lose just one '@'.
    if (text.starts_with("@@"))
        return text.substr(1);
    if (text.starts_with(kStringOpen) && text.ends_with(')'))
        return text.substr(kStringOpen.size(), text.size() - kStringOpen.size() - 1);
    if (text.starts_with(kByteArrayOpen) && text.ends_with(')')) {
        // Unescaped a second time from the raw text, because the first pass turned `\xe9` into the
        // two UTF-8 bytes C3 A9, while here it has to be the single byte E9.
        const std::string bytes = unescaped(raw, true);
        if (bytes.starts_with(kByteArrayOpen) && bytes.ends_with(')'))
            return bytes.substr(kByteArrayOpen.size(), bytes.size() - kByteArrayOpen.size() - 1);
    }
    return text;
}

std::string escapedValue(std::string_view text)
{
    // As QSettings writes a string, and a byte array for what is not UTF-8.
    const bool utf8 = isUtf8(text);
    std::string source;
    if (utf8 && text.find('\0') != std::string_view::npos)
        source = std::string(kStringOpen) + std::string(text) + ")";
    else if (utf8)
        source = text.starts_with('@') ? "@" + std::string(text) : std::string(text);
    else
        source = std::string(kByteArrayOpen) + std::string(text) + ")";

    std::string out;
    bool needsQuotes = false;
    // Set after a numeric escape, since the reader would take a following hex digit as part of it.
    // The byte 0x01 and then 'a' is written `\x1\x61`, because `\x1a` would read as one character.
    bool escapeNextIfDigit = false;
    const auto hex = [&](uint32_t c) {
        static const char digits[] = "0123456789abcdef";
        std::string h;
        do {
            h.insert(h.begin(), digits[c % 16]);
            c /= 16;
        } while (c);
        out += "\\x" + h;
    };
    for (size_t i = 0; i < source.size();) {
        uint32_t ch = uint8_t(source[i]);
        size_t n = 1;
        // n cannot be 0 here: the text passed isUtf8 and the markers added around it are ASCII.
        // Otherwise each byte is its own unit with n = 1.
        if (utf8)
            n = utf8At(source, i, ch);
        const std::string_view bytes(source.data() + i, n);
        i += n;
        // A bare ';' would be cut off as a comment by classify, and QSettings splits an unquoted
        // value into a list at ','.
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        if (escapeNextIfDigit && isHexDigit(ch)) {
            // The flag stays set on this path, because the digit is now a hex escape itself and
            // the next digit would run into it.
            hex(ch);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case '\0': out += "\\0"; escapeNextIfDigit = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            // In valid UTF-8 only control characters are escaped here and other characters keep
            // their bytes. In a byte array every byte from 0x7F up is escaped too, so a lone E9
            // becomes `\xe9`.
            if (ch <= 0x1F || (ch >= 0x7F && !utf8)) {
                hex(ch);
                escapeNextIfDigit = true;
            } else {
                out += bytes;
            }
        }
    }
    // Outside quotes a space at either end would be trimmed on reading. Tabs need no quotes, as
    // they are already written as `\t`.
    if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

std::string escapedName(std::string_view name)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < name.size();) {
        uint32_t ch;
        size_t n = utf8At(name, i, ch);
        // A byte that starts no valid sequence is taken as a code point of its own, so that the
        // loop still advances.
        if (n == 0)
            ch = uint8_t(name[i]), n = 1;
        i += n;
        // unescapedName turns the backslash back into '/'.
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')
                   || ch == '_' || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += digits[ch / 16];
            out += digits[ch % 16];
        } else {
            // UTF-16 units, as QSettings writes them.
            std::vector<uint32_t> units;
            // Above 0xFFFF a surrogate pair is needed. U+1F600 less 0x10000 is 0xF600, which
            // splits into 0x3D and 0x200 and is written `%UD83D%UDE00`.
            if (ch >= 0x10000)
                units = {0xD800 + ((ch - 0x10000) >> 10), 0xDC00 + ((ch - 0x10000) & 0x3FF)};
            else
                units = {ch};
            for (uint32_t u : units) {
                out += "%U";
                for (int shift = 12; shift >= 0; shift -= 4)
                    out += digits[(u >> shift) & 0xF];
            }
        }
    }
    return out;
}

std::string unescapedName(std::string_view raw)
{
    std::string out;
    uint32_t highSurrogate = 0;
    for (size_t i = 0; i < raw.size();) {
        uint32_t unit = 0;
        bool escaped = false;
        // Needs all four hex digits. A malformed `%U` also fails the two-digit test below, as 'U'
        // is no hex digit, and its '%' is then copied as it stands.
        if (raw[i] == '%' && i + 6 <= raw.size() && raw[i + 1] == 'U') {
            escaped = true;
            for (size_t k = 2; k < 6; ++k)
                escaped = escaped && hexValue(raw[i + k]) >= 0;
            if (escaped) {
                for (size_t k = 2; k < 6; ++k)
                    unit = unit * 16 + uint32_t(hexValue(raw[i + k]));
                i += 6;
            }
        }
        if (!escaped && raw[i] == '%' && i + 3 <= raw.size() && hexValue(raw[i + 1]) >= 0
            && hexValue(raw[i + 2]) >= 0) {
            escaped = true;
            unit = uint32_t(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2]));
            i += 3;
        }
        if (!escaped) {
            // A high surrogate still waiting for its partner cannot be completed by a plain
            // character, so U+FFFD takes its place.
            if (highSurrogate)
                appendUtf8(out, 0xFFFD), highSurrogate = 0;
            out += raw[i] == '\\' ? '/' : raw[i];
            ++i;
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (highSurrogate)
                appendUtf8(out, 0xFFFD);
            // Held back until the next unit shows whether a low surrogate follows.
            highSurrogate = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate) {
            // Undoes the split in escapedName: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            appendUtf8(out, 0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
            highSurrogate = 0;
        } else {
            if (highSurrogate)
                appendUtf8(out, 0xFFFD), highSurrogate = 0;
            appendUtf8(out, unit);
        }
    }
    // The name ended while a high surrogate was still waiting.
    if (highSurrogate)
        appendUtf8(out, 0xFFFD);
    return out;
}

std::optional<std::string> value(std::string_view file, std::string_view section,
                                 std::string_view key)
{
    // Stays empty only when no line has the key; a key with nothing after its '=' gives an empty
    // string. Names are compared unescaped and with case, and a section split into several parts
    // is searched in all of them.
    std::optional<std::string> found;
    for (const Line& line : parse(file)) {
        if (line.kind == Line::Entry && line.section == section && line.key == key)
            found = unescapedValue(line.raw());
    }
    return found;
}

std::string withValues(std::string_view file, const std::vector<Setting>& settings)
{
    // The settings are applied one after another to the same lines, so a key given twice ends up
    // with its later text.
    std::vector<Line> lines = parse(file);
    for (const Setting& s : settings) {
        const std::string entry = escapedName(s.key) + "=" + escapedValue(s.text);
        // The key's last line, else the last line of its section's last part.
        std::optional<size_t> same, inSection;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            if (l.section != s.section)
                continue;
            // The last match is the one to replace, since value() reads that one; earlier
            // duplicates stay as they are.
            if (l.kind == Line::Entry && l.key == s.key)
                same = i;
            // Blank lines and comments do not count, so a new key goes right after the section's
            // last entry or header, ahead of any comments that trail it.
            if (l.kind != Line::Other)
                inSection = i;
        }
        if (same) {
            Line& l = lines[*same];
            // Keeps the old line's own break, be it CRLF, LF or none at the end of the file.
            l.text = entry + std::string(lineBreakOf(l.text));
            l.terminated = !lineBreakOf(l.text).empty();
            l.openEscape = false;
            // The offsets belonged to the old text, and nothing below reads this line's value
            // again.
            l.valueAt = l.valueSize = 0;
            continue;
        }
        Line added{Line::Entry, s.section, s.key, entry + "\n"};
        // Keys without a section must stand before the first header; at the end of the file they
        // would fall into its last section.
        if (!inSection && s.section.empty()) {
            lines.insert(lines.begin(), std::move(added));
            continue;
        }
        if (!inSection) {
            std::string header;
            if (!lines.empty()) {
                // Without a break here the header would be glued to the last line. The extra "\n"
                // then leaves a blank line above it, except in an empty file.
                endLine(lines.back());
                header = "\n";
            }
            header += "[" + escapedName(s.section) + "]\n";
            lines.push_back({Line::Header, s.section, "", header});
            lines.push_back(std::move(added));
            continue;
        }
        // The line may be the file's last one without a break, as in `[a]` followed by an
        // unfinished `k=1`; the new entry would otherwise become part of its value.
        endLine(lines[*inSection]);
        lines.insert(lines.begin() + std::ptrdiff_t(*inSection + 1), std::move(added));
    }
    std::string out;
    for (const Line& l : lines)
        out += l.text;
    return out;
}

}  // namespace tapisto::ini
