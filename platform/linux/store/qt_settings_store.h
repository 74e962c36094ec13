#pragma once

#include <QString>

#include <map>
#include <optional>
#include <string>

#include "platform/settings_store.h"

namespace tapisto {

// Settings kept by QSettings in INI files: the application names the file
// (<config folder>/<application>.ini), the section is the [section] in it.
//
// Writes wait in memory until flush(); a flush that fails keeps them, so a
// later one can still save them. Other sections and keys of the file are kept
// on save. QSettings drops lines it cannot parse (no '=', comments) when it
// rewrites the file, and rewrites other values in its own quoting.
class QtSettingsStore : public SettingsStore {
public:
    // The per-user store: the XDG config folder ($XDG_CONFIG_HOME, else
    // ~/.config), as QSettings' user scope picks it.
    QtSettingsStore();
    // Keeps the files in `folder` instead.
    explicit QtSettingsStore(std::string folder);

    // A value that a hand-edited file gives unquoted with a comma (which
    // QSettings reads as a list) comes back as the text written there.
    std::string read(std::string_view application, std::string_view section,
                     std::string_view key, std::string_view fallback) override;
    void write(std::string_view application, std::string_view section, std::string_view key,
               std::string_view text) override;
    bool flush() override;

    // The INI file that holds `application`'s sections.
    QString fileName(std::string_view application);

    // Removes `lockFile` when no live process owns it: empty or unreadable
    // content, or an owner process that is gone (a kill during a save leaves
    // one behind, and QSettings would wait 30 s for it to age). Returns
    // whether it removed one.
    static bool removeStaleLock(const QString& lockFile);

private:
    bool save(const QString& file, const std::map<QString, QString>& values);

    std::optional<QString> folder_;
    std::map<std::string, QString, std::less<>> fileNames_;
    // application -> "section/key" -> text
    std::map<std::string, std::map<QString, QString>, std::less<>> pending_;
};

}  // namespace tapisto
