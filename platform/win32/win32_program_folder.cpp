// SPDX-License-Identifier: MIT
#include "platform/win32/win32_program_folder.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace tapisto {

std::string Win32ProgramFolder::path()
{
    std::wstring exe(MAX_PATH, L'\0');
    while (true) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size()));
        if (n == 0)
            return {};
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        // Truncated: the name is longer than the buffer.
        exe.resize(exe.size() * 2);
    }
    const size_t slash = exe.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return {};
    // "C:\tapisto.exe" lives in "C:\", not in "C:" (drive C's current folder).
    const bool driveRoot = slash == 2 && exe[1] == L':';
    return win32::narrow(exe.substr(0, driveRoot ? slash + 1 : slash));
}

}  // namespace tapisto
