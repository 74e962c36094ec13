// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tapisto {

// Per-user store of texts addressed by application, section and key.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The stored text, or `fallback` when the key (or its section) is absent.
    // A key present with an empty text gives the empty text.
    virtual std::string read(std::string_view application, std::string_view section,
                             std::string_view key, std::string_view fallback) = 0;
    virtual void write(std::string_view application, std::string_view section,
                       std::string_view key, std::string_view text) = 0;
    // Puts every write made so far on disk. False when the store could not be
    // written; nothing else is lost then and the caller may go on.
    virtual bool flush() = 0;
};

}  // namespace tapisto
