// SPDX-License-Identifier: MIT
#include "platform/win32/win32_listing.h"

#include "platform/common/numbered_error.h"
#include "platform/common/wildcard.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_errors.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace tapisto::win32 {

namespace {

// Case folding as the file system compares names: upper case, invariant
// culture.
std::wstring folded(std::wstring_view text)
{
    // LCMapStringEx fails on a length of zero, so empty text is answered here.
    if (text.empty())
        return {};
    std::wstring out(text.size(), L'\0');
    const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(),
                                int(text.size()), out.data(), int(out.size()), nullptr, nullptr,
                                0);
    // If the mapping fails the text stays as it is, and comparisons with it then depend on case.
    if (n <= 0)
        return std::wstring(text);
    out.resize(size_t(n));
    return out;
}

// Patterns go through the same folding as file names, so globMatch can compare characters exactly
// and still ignore case.
std::vector<std::wstring> foldedPatterns(const std::string& pattern)
{
    std::vector<std::wstring> out;
    for (std::string_view part : splitPatterns(pattern))
        out.push_back(folded(widen(part)));
    return out;
}

struct FindCloser {
    void operator()(HANDLE h) const { FindClose(h); }
};

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The entries of `folder` whose attributes `wantDirectories` selects and
// whose folded names `accept` takes, sorted without regard to case (the
// exact name breaks ties).
template <typename Accept>
std::vector<std::string> listEntries(const std::string& folder, bool wantDirectories,
                                     Accept accept)
{
    checkFolder(folder);
    std::wstring query = widen(folder);
    // "C:\a" becomes "C:\a\*", but "C:" becomes "C:*", the drive's current directory; a backslash
    // there would list the root instead.
    if (!query.empty() && query.back() != L'\\' && query.back() != L'/' && query.back() != L':')
        query += L'\\';
    query += L'*';

    WIN32_FIND_DATAW data;
    HANDLE first = FindFirstFileExW(query.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                    nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (first == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // An empty drive root has not even "." and "..".
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES)
            return {};
        throw NumberedError(errorNumberOf(code), folder);
    }
    // Takes the handle only after the check above, because INVALID_HANDLE_VALUE is not null and
    // would be passed to FindClose. From here on a throw closes the search too.
    std::unique_ptr<void, FindCloser> find(first);

    struct Entry {
        std::wstring key;
        std::wstring name;
    };
    std::vector<Entry> entries;
    do {
        // A view into data, which the next FindNextFileW overwrites; entries that are kept copy
        // the name. A continue in this loop still goes through FindNextFileW, so skipped entries
        // move the search on.
        const std::wstring_view name(data.cFileName);
        if (name == L"." || name == L"..")
            continue;
        const DWORD a = data.dwFileAttributes;
        if (a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        // The conversion to bool is needed because the masked attribute is a bit value, which
        // would not compare equal to true.
        if (bool(a & FILE_ATTRIBUTE_DIRECTORY) != wantDirectories)
            continue;
        std::wstring key = folded(name);
        if (accept(key))
            entries.push_back({std::move(key), std::wstring(name)});
    } while (FindNextFileW(first, &data));
    // FindNextFileW returns false both at the end and on an error, and only the error code tells
    // them apart. It is read before any other call can replace it; an error midway throws rather
    // than returning a partial list.
    if (const DWORD code = GetLastError(); code != ERROR_NO_MORE_FILES)
        throw NumberedError(errorNumberOf(code), folder);

    // std::sort does not keep equal elements in order, so "README" and "readme", which share a
    // key, need the second comparison for a fixed order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        return a.name < b.name;
    });
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const Entry& e : entries)
        names.push_back(narrow(e.name));
    return names;
}

}  // namespace

std::string fullPath(const std::string& path)
{
    if (path.empty())
        throw NumberedError(error::PathNotFound, path);
    const std::wstring wide = widen(path);
    std::wstring out(MAX_PATH, L'\0');
    while (true) {
        const DWORD n = GetFullPathNameW(wide.c_str(), DWORD(out.size()), out.data(), nullptr);
        if (n == 0)
            throw NumberedError(errorNumberOf(GetLastError()), path);
        // On success n is the length without the null, so it is below the buffer size; otherwise
        // it is the size needed, null included. A result of 300 characters gives 301 for the first
        // buffer, then 300 on the second pass.
        if (n < out.size()) {
            out.resize(n);
            break;
        }
        out.resize(n);
    }
    // One form for one folder: no trailing separator but a root's.
    const std::string full = narrow(out);
    const std::string root = rootOf(full);
    size_t end = full.size();
    // Stops at the root, so "C:\a\" loses its backslash and "C:\" keeps it.
    while (end > root.size() && isSeparator(full[end - 1]))
        --end;
    return full.substr(0, end);
}

std::string rootOf(const std::string& full)
{
    // "C:/x" gives "C:\" as well. "C:" and "C:x" are relative to the drive's current directory and
    // have no root here.
    if (full.size() >= 3 && full[1] == ':' && isSeparator(full[2]))
        return full.substr(0, 2) + '\\';
    if (full.size() >= 2 && isSeparator(full[0]) && isSeparator(full[1])) {
        // \\server\share\ : the fourth separator ends the root.
        size_t seps = 2;
        // The two leading separators are already counted. In "\\srv\share\x" the third is at index
        // 5 and the fourth at 11, so the first 12 characters are the root; "\\srv\share" has only
        // three and gets its backslash added below.
        for (size_t i = 2; i < full.size(); ++i) {
            if (isSeparator(full[i]) && ++seps == 4)
                return full.substr(0, i + 1);
        }
        return full + '\\';
    }
    return {};
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && isSeparator(folder.back()))
        return folder + name;
    return folder + '\\' + name;
}

void checkFolder(const std::string& folder)
{
    if (folder.empty())
        throw NumberedError(error::PathNotFound, folder);
    const std::wstring wide = widen(folder);
    // A drive letter that names no drive is a device that is not there.
    if (wide.size() >= 2 && wide[1] == L':' && iswalpha(wide[0])) {
        const wchar_t root[] = {wide[0], L':', L'\\', L'\0'};
        if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR)
            throw NumberedError(error::DeviceUnavailable, folder);
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // The error code is read first, since fullPath() makes Windows calls that may replace it.
        const int number = errorNumberOf(GetLastError());
        // A folder is missing only on a drive that is there: a drive whose
        // own root cannot be reached is a device that is not available.
        const std::string root = rootOf(fullPath(folder));
        // Only "path not found" is looked at again; other errors, such as denied access, keep
        // their number.
        if (number == error::PathNotFound && !root.empty()
            && GetFileAttributesW(widen(root).c_str()) == INVALID_FILE_ATTRIBUTES)
            throw NumberedError(error::DeviceUnavailable, folder);
        throw NumberedError(number, folder);
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw NumberedError(error::PathNotFound, folder);
}

bool wildcardMatches(const std::string& pattern, const std::string& name)
{
    const std::wstring foldedName = folded(widen(name));
    for (const std::wstring& p : foldedPatterns(pattern)) {
        if (globMatch<wchar_t>(p, foldedName))
            return true;
    }
    return false;
}

std::vector<std::string> listMatchingFiles(const std::string& folder, const std::string& pattern)
{
    // Split and folded once for the whole listing, not again for each file.
    const std::vector<std::wstring> patterns = foldedPatterns(pattern);
    return listEntries(folder, false, [&](const std::wstring& key) {
        return std::any_of(patterns.begin(), patterns.end(),
                           [&](const std::wstring& p) { return globMatch<wchar_t>(p, key); });
    });
}

std::vector<std::string> listSubdirectories(const std::string& folder)
{
    return listEntries(folder, true, [](const std::wstring&) { return true; });
}

std::vector<std::string> logicalDrives()
{
    std::wstring buffer(128, L'\0');
    while (true) {
        // A root such as "C:\" takes four characters with its null, so 26 drives and the final
        // null need 105 and fit the first buffer.
        const DWORD n = GetLogicalDriveStringsW(DWORD(buffer.size()), buffer.data());
        if (n == 0)
            return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(n + 1);
    }
    std::vector<std::string> drives;
    // "C:\" and "D:\", each followed by a null, fill indices 0 to 7: the nulls at 3 and 7 end the
    // names, and start moves from 0 to 4 to 8, where the loop ends. Empty pieces are skipped.
    for (size_t start = 0; start < buffer.size();) {
        const size_t end = buffer.find(L'\0', start);
        const size_t stop = end == std::wstring::npos ? buffer.size() : end;
        if (stop > start)
            drives.push_back(narrow(std::wstring_view(buffer).substr(start, stop - start)));
        start = stop + 1;
    }
    return drives;
}

}  // namespace tapisto::win32
