// SPDX-License-Identifier: MIT
#pragma once

// Helpers for tests that run under wine against the real Win32 API.

#include <functional>
#include <string>

#include <windows.h>

#include "platform/common/numbered_error.h"
#include "platform/win32/wide_text.h"

namespace tapisto::test {

// The number of the NumberedError that `f` raises, or 0.
inline int errorNumberOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const NumberedError& e) {
        // Other exception types are not caught and reach the test. An error numbered 0 would look
        // the same as no error at all.
        return e.number();
    }
    return 0;
}

// A folder of its own under the temp folder, removed with all it holds.
class TempFolder {
public:
    TempFolder()
    {
        // GetTempPathW ends the path with a backslash, so the folder's name is appended to it
        // directly.
        wchar_t base[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, base);
        // The process id and tick count only pick where to start. If tapisto-500 is taken, the
        // next try is tapisto-501.
        for (unsigned n = GetCurrentProcessId() * 7919u + GetTickCount();; ++n) {
            std::wstring candidate = std::wstring(base) + L"tapisto-" + std::to_wstring(n);
            if (CreateDirectoryW(candidate.c_str(), nullptr)) {
                path_ = candidate;
                break;
            }
            // Only a taken name is worth another try. Any other failure leaves path_ empty, which
            // removeTree checks for.
            if (GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
    }
    ~TempFolder() { removeTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path() const { return win32::narrow(path_); }
    std::string operator/(const std::string& name) const { return path() + "\\" + name; }

    static bool writeFile(const std::string& path, const std::string& bytes = "x",
                          DWORD attributes = FILE_ATTRIBUTE_NORMAL)
    {
        HANDLE h = CreateFileW(win32::widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               attributes, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        // WriteFile can succeed with fewer bytes than asked, so the count is compared too.
        const bool ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr)
                        && written == bytes.size();
        CloseHandle(h);
        return ok;
    }
    static bool makeFolder(const std::string& path, DWORD attributes = 0)
    {
        const std::wstring w = win32::widen(path);
        // CreateDirectoryW takes no attributes, so they are set afterwards; if that step fails,
        // the result is false but the folder exists.
        return CreateDirectoryW(w.c_str(), nullptr)
               && (attributes == 0 || SetFileAttributesW(w.c_str(), attributes));
    }

private:
    static void removeTree(const std::wstring& folder)
    {
        // With an empty name the search below would be for "\*", the root of the current drive,
        // and its contents would be deleted.
        if (folder.empty())
            return;
        WIN32_FIND_DATAW d;
        HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &d);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = d.cFileName;
                // Following these two entries would recurse into this same folder or climb to its
                // parent.
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring full = folder + L"\\" + name;
                // DeleteFileW refuses read-only files, so the attributes are cleared first. The
                // folder test below still works, as it reads the copy in d.
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeTree(full);
                else
                    DeleteFileW(full.c_str());
            } while (FindNextFileW(h, &d));
            // An open search handle can keep the folder from being removed, so it is closed before
            // RemoveDirectoryW, which also needs the folder empty.
            FindClose(h);
        }
        SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveDirectoryW(folder.c_str());
    }

    std::wstring path_;
};

}  // namespace tapisto::test
