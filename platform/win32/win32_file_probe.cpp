// SPDX-License-Identifier: MIT
#include "platform/win32/win32_file_probe.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace tapisto {

// Looks up a path's attributes without opening it; a missing path, a failed query or a folder all
// give false.
bool Win32FileProbe::isFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(win32::widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace tapisto
