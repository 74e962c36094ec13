// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The INI text of the settings file, read and edited as text: no value is
// ever turned into anything but the text it stands for, and a save rewrites
// only the lines of the keys it sets.
//
// The form is QSettings' IniFormat, so files written by earlier versions and
// by QSettings read the same:
// - `[section]` and `key=value` lines; section and key names are
//   percent-escaped (`%20`, `%UXXXX`); `;` starts a comment outside quotes;
//   a backslash at the end of a line continues it.
// - A value is trimmed unless quoted; `\n`, `\t`, `\"`, `\\`, `\xHH...` and
//   the other C escapes; a text that begins with `@` is written with one
//   more `@` in front, because QSettings marks its types that way; one with
//   a NUL in it as `@String(...)`.
// - A text that is not UTF-8 (a folder name in another encoding) is written
//   as `@ByteArray(...)` with every byte above 0x7E escaped, and read back
//   byte for byte. Any other `@Type(...)` value reads as the text written.
namespace tapisto::ini {

// The text that `key` in [section] stands for; the last line wins.
std::optional<std::string> value(std::string_view file, std::string_view section,
                                 std::string_view key);

struct Setting {
    std::string section;
    std::string key;
    std::string text;
};

// `file` with every setting's key set to its text, in place where the key is
// already, else at the end of its section, else in a new section at the end.
// Every other line (other keys, comments, lines that are not settings) is
// kept byte for byte.
std::string withValues(std::string_view file, const std::vector<Setting>& settings);

// The value as it goes after `key=`, and back.
std::string escapedValue(std::string_view text);
std::string unescapedValue(std::string_view raw);

// Section and key names as they stand in the file, and back.
std::string escapedName(std::string_view name);
std::string unescapedName(std::string_view raw);

bool isUtf8(std::string_view text);

}  // namespace tapisto::ini
