// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <map>
#include <vector>
#include <optional>
#include <string>

#include "platform/linux/store/ini_text.h"
#include "platform/settings_store.h"

namespace tapisto {

// Settings kept in INI files in QSettings' IniFormat: the application names
// the file (<config folder>/<application>.ini), the section is the [section]
// in it. The file is read and edited as text (ini_text.h), never through
// QSettings, which would turn `@Variant(...)` values into Qt types.
//
// Writes wait in memory until flush(); a flush that fails keeps them, so a
// later one can still save them. A save holds the file's QLockFile (as
// QSettings does), changes only the lines of the keys written and replaces
// the file at once through a copy and a rename; every other line stays as
// it was.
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

    // Removes `lockFile` when no live process holds it. QLockFile holds an
    // flock on its file for as long as it owns it, and the kernel drops that
    // when the owner ends; so a lock file whose flock is free is left over
    // from a kill, whatever process id it names (that id may belong to
    // another process by now). QLockFile would wait 30 s for it to age.
    // Returns whether it removed one.
    static bool removeStaleLock(const QString& lockFile);

    // Removes the complete copies `<file>.tapisto-XXXXXX` that a save killed
    // between writing and renaming leaves beside `file`: regular files of
    // this user with our mark and a six-character suffix, so a user's own
    // `KWZ.ini.backup` stays. Only while the file's lock is held, so no live
    // save's copy is taken. Returns how many.
    static int removeStaleCopies(const QString& file);

private:
    bool save(const QString& file, const std::vector<ini::Setting>& values);
    static bool replaceWith(const QString& file, const std::string& text);

    std::optional<QString> folder_;
    std::map<std::string, QString, std::less<>> fileNames_;
    // application -> the writes not yet saved, in the order first written
    std::map<std::string, std::vector<ini::Setting>, std::less<>> pending_;
};

}  // namespace tapisto
