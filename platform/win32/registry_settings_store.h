// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/services/settings_store.h"

namespace tapisto {

// Settings kept in the registry under HKEY_CURRENT_USER: application and
// section name the key (Software\KWZ\Tapisto), each key is a REG_SZ value.
//
// Writes wait in memory until flush(), which writes them all and flushes the
// key to disk; a flush that fails keeps them, so a later one can still save
// them. A REG_EXPAND_SZ value reads expanded (%USERPROFILE% and the like
// replaced); saved with the text it read as, it is written back as it was,
// type and unexpanded text. A value of another type reads as its text where it has one (a
// number as its decimals, a multi-string as its strings joined by ", "),
// otherwise as the empty text; a key that cannot be opened reads as absent.
class RegistrySettingsStore : public SettingsStore {
public:
    // HKCU\Software\<application>\<section>.
    RegistrySettingsStore();
    // HKCU\<root>\<application>\<section> instead, for tests.
    explicit RegistrySettingsStore(std::string root);

    std::string read(std::string_view application, std::string_view section,
                     std::string_view key, std::string_view fallback) override;
    void write(std::string_view application, std::string_view section, std::string_view key,
               std::string_view text) override;
    bool flush() override;

    // The key under HKEY_CURRENT_USER that holds `section` of `application`.
    std::string keyPath(std::string_view application, std::string_view section) const;

private:
    std::string root_;
    // A REG_EXPAND_SZ value as read: its bytes and the expanded text read()
    // gave for it.
    struct Expandable {
        std::vector<unsigned char> bytes;
        std::string text;
    };
    const Expandable* expandableRead(const std::string& path, const std::string& key) const;

    // key path -> value name -> text
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> pending_;
    std::map<std::string, std::map<std::string, Expandable, std::less<>>, std::less<>> expandable_;
};

}  // namespace tapisto
