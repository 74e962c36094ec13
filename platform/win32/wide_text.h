// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tapisto::win32 {

// The program's texts are UTF-8; Windows' wide calls take UTF-16. Going
// through the wide calls, a name outside the system code page (Japanese on a
// Western system) still reaches the file system intact. Windows' names may
// hold a lone surrogate, which no Unicode text can: it goes into the UTF-8
// text as its own three bytes (as WTF-8 does) and comes back out exactly.
// Other bytes that are not UTF-8 become U+FFFD.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace tapisto::win32
