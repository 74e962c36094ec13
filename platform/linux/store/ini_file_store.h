// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include <optional>
#include <string>

#include "platform/common/ini_text.h"
#include "platform/services/settings_store.h"

namespace tapisto {

// Settings kept in INI files in QSettings' IniFormat: the application names
// the file (<config folder>/<application>.ini), the section is the [section]
// in it. The file is read and edited as text (ini_text.h), never through
// QSettings, which would turn `@Variant(...)` values into Qt types.
//
// Writes wait in memory until flush(); a flush that fails keeps them, so a
// later one can still save them, and says why on stderr in one line. A save
// holds the file's QLockFile (as QSettings does), changes only the lines of
// the keys written and replaces the file at once through a copy and a
// rename; every other line stays as it was. A file the user may not write
// is left alone; a symbolic link stays one and its target is replaced.
//
// Only a regular file of at most kMaxFileBytes is read, without blocking:
// anything else (a FIFO, a device, a huge file) reads as unreadable, so
// every key gives its fallback and no save goes over it. The file is read
// once and its text kept for as long as the file is unchanged on disk.
// Texts are bytes: one that is not UTF-8 comes back byte for byte.
class IniFileStore : public SettingsStore {
public:
    // The per-user store: the XDG config folder ($XDG_CONFIG_HOME, else
    // ~/.config), as QSettings' user scope picks it.
    IniFileStore();
    // Keeps the files in `folder` instead.
    explicit IniFileStore(std::string folder);

    // A value that a hand-edited file gives unquoted with a comma (which
    // QSettings reads as a list) comes back as the text written there, and
    // so does any `@Type(...)` value but a byte array.
    std::string read(std::string_view application, std::string_view section,
                     std::string_view key, std::string_view fallback) override;
    void write(std::string_view application, std::string_view section, std::string_view key,
               std::string_view text) override;
    bool flush() override;

    // The INI file that holds `application`'s sections.
    QString fileName(std::string_view application);

    // A settings file larger than this is no settings file.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // For tests that need a save to overlap another writer: called while
    // the file's lock is held, after it is read and before it is replaced.
    void setWhileLocked(std::function<void()> hook) { whileLocked_ = std::move(hook); }

    // Removes the complete copies `<file>.tapisto-XXXXXX` that a save killed
    // between writing and renaming leaves beside `file`: regular files of
    // this user with our mark and a six-character suffix, so a user's own
    // `KWZ.ini.backup` stays. Only while the file's lock is held, so no live
    // save's copy is taken. Returns how many.
    static int removeStaleCopies(const QString& file);

private:
    struct Content {
        // Nothing when the file is there but cannot be read; empty when absent.
        std::optional<std::string> text;
        // What the file was on disk when read (device, inode, size, times).
        std::array<std::int64_t, 7> stamp{};
    };
    // Empty when saved, else why not.
    std::string save(const QString& file, const std::vector<ini::Setting>& values);
    static std::string replaceWith(const QString& file, const std::string& text);
    const Content& contentOf(const QString& file);

    std::optional<QString> folder_;
    std::map<std::string, QString, std::less<>> fileNames_;
    // application -> the writes not yet saved, in the order first written
    std::map<std::string, std::vector<ini::Setting>, std::less<>> pending_;
    // file -> its text as last read, and what it was on disk then
    std::map<QString, Content> read_;
    std::function<void()> whileLocked_;
};

}  // namespace tapisto
