// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/backend_support.h"
#include "platform/linux/desktops/fresh_names.h"

#include <QDBusMetaType>
#include <QDBusVariant>
#include <QSettings>
#include <QStringList>

#include <fstream>

#include <sys/types.h>

namespace tapisto::backends {

namespace {

// The --profile that process `pid` was started with; "default" (the
// program's own) when it names none.
std::string profileOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string a; std::getline(in, a, '\0');)
        args.push_back(a);
    std::string profile = "default";
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].rfind("--profile=", 0) == 0)
            profile = args[i].substr(10);
        else if ((args[i] == "--profile" || args[i] == "-p") && i + 1 < args.size())
            profile = args[++i];
    }
    const bool plainName = !profile.empty() && profile != "." && profile != ".." &&
                           profile.find('/') == std::string::npos;
    return plainName ? profile : std::string("default");
}

// LXQt: pcmanfm-qt draws the desktop in a window of its own over the root
// window, and takes a new wallpaper over its D-Bus interface. It keeps the
// path in its settings and does nothing when told the one it shows, so each
// change gets a fresh name, kept under the data folder.
class LxqtBackend : public CheckedBackend {
public:
    explicit LxqtBackend(DesktopBackendOptions options) : CheckedBackend(std::move(options)) {}

    const char* name() const override { return "lxqt"; }

    bool show(const std::string& abs, const ImageFile& file, const Deadline& deadline) override
    {
        // A pcmanfm-qt that is only a file manager draws no desktop: the root
        // window is what shows then.
        const auto drawing = callSession(kService, kPath, "org.freedesktop.DBus.Properties", "Get",
                                         {kInterface, QStringLiteral("desktopManagerEnabled")}, deadline);
        if (!drawing || drawing->type() != QDBusMessage::ReplyMessage || drawing->arguments().isEmpty() ||
            !qdbus_cast<QDBusVariant>(drawing->arguments().constFirst()).variant().toBool())
            return false;
        const QString mode = modeToSend(deadline);
        // D-Bus carries any UTF-8 folder; the file's own name is kept plain
        // for pcmanfm-qt's settings file.
        const auto dirs = stateThenRuntime(options_, "lxqt");
        const auto fresh = freshName(file, abs, dirs, plainFileName(abs), utf8Path);
        if (!fresh) {
            reportOnce("cannot hand the wallpaper to pcmanfm-qt: no folder of the user's own to keep it in (" +
                       joined(dirs) + ")");
            return false;
        }
        const auto reply = callSession(kService, kPath, kInterface, "setWallpaper",
                                       {QString::fromUtf8(fresh->path.c_str()), mode}, deadline);
        if (!reply || reply->type() != QDBusMessage::ReplyMessage) {
            dropFreshName(*fresh);
            return false;
        }
        pruneFreshNames(dirs, fresh);
        return true;
    }

private:
    static inline const QString kService = QStringLiteral("org.pcmanfm.PCManFM");
    static inline const QString kPath = QStringLiteral("/Application");
    static inline const QString kInterface = QStringLiteral("org.pcmanfm.Application");

    // Empty (the user's own scaling stays) unless the settings of the
    // profile the desktop runs with show no picture: pcmanfm-qt's own
    // default without settings, "none", and "color" show none, and LXQt's
    // default, "stretch", is sent instead (1.2 knows no "zoom").
    static QString modeToSend(const Deadline& deadline)
    {
        const auto owner = callSession("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       "GetConnectionUnixProcessID", {kService}, deadline);
        const std::string config = configHome();
        if (owner && owner->type() == QDBusMessage::ReplyMessage && !owner->arguments().isEmpty() &&
            !config.empty()) {
            const pid_t pid = static_cast<pid_t>(owner->arguments().constFirst().toUInt());
            const std::string path = config + "/pcmanfm-qt/" + profileOf(pid) + "/settings.conf";
            const QString mode = QSettings(QString::fromStdString(path), QSettings::IniFormat)
                                     .value(QStringLiteral("Desktop/WallpaperMode"))
                                     .toString();
            static const QStringList pictureModes = {QStringLiteral("stretch"), QStringLiteral("fit"),
                                                     QStringLiteral("center"), QStringLiteral("tile"),
                                                     QStringLiteral("zoom")};
            if (pictureModes.contains(mode))
                return {};
        }
        return QStringLiteral("stretch");
    }
};

}  // namespace

std::unique_ptr<DesktopBackend> makeLxqtBackend(DesktopBackendOptions options)
{
    return std::make_unique<LxqtBackend>(std::move(options));
}

}  // namespace tapisto::backends
