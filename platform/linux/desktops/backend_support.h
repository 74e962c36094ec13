// SPDX-License-Identifier: MIT
#pragma once

// What the desktop back ends share: the time one change may take, the
// checks every one makes before it talks to its desktop, the folders names
// are made in, the D-Bus call and the names a desktop can take.

#include "platform/linux/desktops/desktop_backend.h"
#include "platform/linux/image/image_file.h"

#include <QDBusMessage>
#include <QString>
#include <QVariantList>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tapisto::backends {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What is left of one change's time.
class Deadline {
public:
    explicit Deadline(milliseconds budget) : end_(Clock::now() + budget) {}
    milliseconds remaining() const
    {
        const auto left = std::chrono::duration_cast<milliseconds>(end_ - Clock::now());
        return std::max(left, milliseconds(0));
    }
    bool expired() const { return remaining() <= milliseconds(0); }

private:
    Clock::time_point end_;
};

// What every back end does first: the whole call kept within the timeout,
// and nothing sent for a file that cannot be shown.
class CheckedBackend : public DesktopBackend {
public:
    explicit CheckedBackend(DesktopBackendOptions options) : options_(std::move(options)) {}

    bool setWallpaper(const std::string& path) final;

protected:
    // Shows the picture at `abs`, an absolute path whose header the decoder
    // takes; `file` is it, open.
    virtual bool show(const std::string& abs, const ImageFile& file, const Deadline& deadline) = 0;

    DesktopBackendOptions options_;
};

// `options` with what was left empty filled in: the state and runtime
// folders and the monitors Qt knows.
DesktopBackendOptions withDefaults(DesktopBackendOptions options);

// The path as text, when its bytes are valid UTF-8 (what URIs, GSettings
// strings and JavaScript can carry).
std::optional<QString> utf8Text(const std::string& bytes);
bool utf8Path(const std::string& path);
std::string fileUri(const QString& absolutePath);

std::string baseName(const std::string& path);

// An absolute path of these characters only passes unchanged through
// whatever a desktop runs it through: sway's wordexp(3), which splits, globs
// and even substitutes commands, pcmanfm's forwarding of its command line by
// lines and the key files desktops keep it in.
bool plainPath(const std::string& p);

// A file name of plain characters for the picture at `abs`: its own where
// it is plain, else "wallpaper" with its suffix.
std::string plainFileName(const std::string& abs);

std::string homeDir();
// The config folder desktops keep their settings in.
std::string configHome();
bool makeDirs(const std::string& dir);

// `sub` in the state folder, then in the runtime folder: where the state
// folder cannot be used (a link, another user's, a file, no room, a name
// the desktop cannot take) a private folder for this session still can.
std::vector<std::string> stateThenRuntime(const DesktopBackendOptions& options, const std::string& sub);

// The folders, for a message.
std::string joined(const std::vector<std::string>& dirs);

// Says `line` on standard error, once a run: a change every few minutes
// must not fill a log with it.
void reportOnce(const std::string& line);

// A D-Bus call on the session bus, answered within `deadline`.
std::optional<QDBusMessage> callSession(const QString& service, const QString& path, const QString& interface,
                                        const QString& method, const QVariantList& arguments,
                                        const Deadline& deadline);

}  // namespace tapisto::backends
