// SPDX-License-Identifier: MIT
#include "platform/win32/registry_settings_store.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

namespace tapisto {

namespace {

// Lets a unique_ptr own a registry key, so each return path closes it. unique_ptr skips the
// deleter for a null handle, so wrapping one is harmless.
struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using Key = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// A registry value is at most about 1 MB; anything claiming more is refused
// rather than allocated, and never written.
constexpr DWORD maxValueBytes = 1u << 20;

// The text of a REG_SZ-like buffer: up to the first NUL, an odd last byte
// dropped.
std::wstring wideText(const std::vector<BYTE>& bytes)
{
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    if (!text.empty())
        memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    // The registry does not guarantee a stored string its terminating NUL, so the length comes
    // from the byte count and is cut here only if a NUL turns up.
    if (const size_t nul = text.find(L'\0'); nul != std::wstring::npos)
        text.resize(nul);
    return text;
}

// `text` with its %NAME% references replaced as Windows does for
// REG_EXPAND_SZ values; as it stands where that fails.
std::wstring expanded(const std::wstring& text)
{
    std::wstring out(text.size() + 256, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), out.data(), DWORD(out.size()));
        if (needed == 0 || needed > maxValueBytes)
            return text;
        if (needed <= out.size()) {
            out.resize(needed - 1);
            return out;
        }
        out.resize(needed);
    }
    return text;
}

std::string textOf(DWORD type, const std::vector<BYTE>& bytes)
{
    switch (type) {
    case REG_SZ:
        return win32::narrow(wideText(bytes));
    case REG_EXPAND_SZ:
        return win32::narrow(expanded(wideText(bytes)));
    case REG_MULTI_SZ: {
        std::wstring all(bytes.size() / sizeof(wchar_t), L'\0');
        if (!all.empty())
            memcpy(all.data(), bytes.data(), all.size() * sizeof(wchar_t));
        std::wstring joined;
        for (size_t start = 0; start < all.size();) {
            const size_t end = std::min(all.find(L'\0', start), all.size());
            if (end == start)
                break;  // the empty string ends the list
            if (!joined.empty())
                joined += L", ";
            joined.append(all, start, end - start);
            start = end + 1;
        }
        return win32::narrow(joined);
    }
    case REG_DWORD:
        if (bytes.size() >= 4) {
            DWORD v;
            memcpy(&v, bytes.data(), 4);
            return std::to_string(v);
        }
        return {};
    case REG_QWORD:
        if (bytes.size() >= 8) {
            unsigned long long v;
            memcpy(&v, bytes.data(), 8);
            return std::to_string(v);
        }
        return {};
    default:
        return {};
    }
}

// The value's type and bytes, or nothing when it is absent or unreadable.
std::optional<std::pair<DWORD, std::vector<BYTE>>> queryValue(HKEY key, const std::wstring& name)
{
    // A first guess that saves asking for the size beforehand; a longer value costs a second call.
    std::vector<BYTE> bytes(256);
    // The bound keeps a value that grows between calls from holding the caller here forever; after
    // four tries it counts as unreadable.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD size = DWORD(bytes.size());
        const LSTATUS rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, bytes.data(), &size);
        if (rc == ERROR_SUCCESS) {
            // Cuts the buffer to the bytes really stored, as the text functions take their length
            // from it.
            bytes.resize(size);
            return std::make_pair(type, std::move(bytes));
        }
        // On ERROR_MORE_DATA the call has put the needed size into `size`; other errors end the
        // search, and so does a size over the limit.
        if (rc != ERROR_MORE_DATA || size > maxValueBytes)
            return std::nullopt;
        // The value may grow between two calls: ask again with its new size.
        bytes.resize(size);
    }
    return std::nullopt;
}

}  // namespace

RegistrySettingsStore::RegistrySettingsStore()
    : RegistrySettingsStore("Software")
{
}

RegistrySettingsStore::RegistrySettingsStore(std::string root)
    : root_(std::move(root))
{
}

std::string RegistrySettingsStore::keyPath(std::string_view application,
                                           std::string_view section) const
{
    return root_ + '\\' + std::string(application) + '\\' + std::string(section);
}

std::string RegistrySettingsStore::read(std::string_view application, std::string_view section,
                                        std::string_view key, std::string_view fallback)
{
    const std::string path = keyPath(application, section);
    if (auto k = pending_.find(path); k != pending_.end()) {
        if (auto v = k->second.find(key); v != k->second.end())
            return v->second;
    }

    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, win32::widen(path).c_str(), 0, KEY_QUERY_VALUE, &raw)
        != ERROR_SUCCESS)
        return std::string(fallback);
    const Key opened(raw);
    const auto value = queryValue(opened.get(), win32::widen(key));
    if (!value)
        return std::string(fallback);
    std::string text = textOf(value->first, value->second);
    // Kept as it was read: saving back the same text must not turn
    // %USERPROFILE%\pics into one user's expanded REG_SZ path.
    if (value->first == REG_EXPAND_SZ)
        expandable_[path][std::string(key)] = Expandable{value->second, text};
    return text;
}

// Touches memory only and cannot report a registry error; that comes from flush(). A second write
// to the same key before then replaces the first.
void RegistrySettingsStore::write(std::string_view application, std::string_view section,
                                  std::string_view key, std::string_view text)
{
    const std::string path = keyPath(application, section);
    auto k = pending_.find(path);
    if (k == pending_.end())
        k = pending_.emplace(path, std::map<std::string, std::string, std::less<>>{}).first;
    k->second[std::string(key)] = std::string(text);
}

const RegistrySettingsStore::Expandable* RegistrySettingsStore::expandableRead(const std::string& path,
                                                                            const std::string& key) const
{
    const auto k = expandable_.find(path);
    if (k == expandable_.end())
        return nullptr;
    const auto v = k->second.find(key);
    return v == k->second.end() ? nullptr : &v->second;
}

bool RegistrySettingsStore::flush()
{
    bool ok = true;
    for (auto k = pending_.begin(); k != pending_.end();) {
        HKEY raw = nullptr;
        bool saved = RegCreateKeyExW(HKEY_CURRENT_USER, win32::widen(k->first).c_str(), 0, nullptr,
                                     REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &raw,
                                     nullptr)
                     == ERROR_SUCCESS;
        const Key opened(raw);
        if (saved) {
            for (const auto& [name, text] : k->second) {
                const std::wstring wide = win32::widen(text);
                const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
                // What read() would refuse is not written: the save fails
                // and the value stored before stays.
                if (bytes > maxValueBytes) {
                    saved = false;
                    continue;
                }
                DWORD type = REG_SZ;
                const BYTE* data = reinterpret_cast<const BYTE*>(wide.c_str());
                DWORD size = DWORD(bytes);
                if (const Expandable* e = expandableRead(k->first, name); e && e->text == text) {
                    type = REG_EXPAND_SZ;
                    data = e->bytes.data();
                    size = DWORD(e->bytes.size());
                }
                saved = RegSetValueExW(opened.get(), win32::widen(name).c_str(), 0, type, data, size)
                            == ERROR_SUCCESS
                        && saved;
            }
            // The values are on disk before the save returns: an end right
            // after it loses nothing.
            saved = RegFlushKey(opened.get()) == ERROR_SUCCESS && saved;
        }
        if (saved) {
            k = pending_.erase(k);
        } else {
            ok = false;
            ++k;
        }
    }
    return ok;
}

}  // namespace tapisto
