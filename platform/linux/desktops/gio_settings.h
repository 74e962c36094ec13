// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tapisto {

// One string key of a GSettings schema to set.
struct GSettingsKey {
    const char* name;
    bool required;  // without it the schema is not the desktop we know
};

// Sets `keys` of `schema` to `value` through GIO in this process, and the
// schema's picture-options to 'zoom' when it is 'none' (which hides the
// picture). Every key is looked up first: a missing schema or required key,
// a key that does not hold a string, GIO not being installed or no store
// that keeps the change (GIO's memory back end) make it false with nothing
// written. Returns once the store has the change (flushed and read back:
// dconf takes back a write it could not send), or false after `timeout`;
// `reason`, where given, says why it is false in a few words.
bool setGSettingsKeys(const std::string& schema, const std::vector<GSettingsKey>& keys, const std::string& value,
                      std::chrono::milliseconds timeout, std::string* reason = nullptr);

// Loads GIO, its schemas, its store and `schema` on a thread of its own, so
// that the first change finds them ready instead of loading them on the
// caller's.
void prepareGSettings(const std::string& schema);

}  // namespace tapisto
