// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/backend_support.h"
#include "platform/linux/desktops/fresh_names.h"

#include <cstdio>

namespace tapisto::backends {

namespace {

// A JavaScript string literal holding `text`: every character that could end
// the literal, escape or break the line is written as \uXXXX, so the script
// stays plain ASCII too.
std::string jsString(const QString& text)
{
    std::string out = "\"";
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                           u == '/' || u == '.' || u == '_' || u == '-' || u == ':' || u == '%';
        if (plain) {
            out += static_cast<char>(u);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(u));
            out += esc;
        }
    }
    return out + "\"";
}

// Plasma 5.24+ and 6: a desktop script, sent over D-Bus from this process,
// sets the image plugin on every desktop containment. Plasma stores it in its
// own configuration.
class PlasmaBackend : public CheckedBackend {
public:
    explicit PlasmaBackend(DesktopBackendOptions options) : CheckedBackend(std::move(options)) {}

    const char* name() const override { return "plasma"; }

    bool show(const std::string& abs, const ImageFile& file, const Deadline& deadline) override
    {
        if (options_.stateDir.empty() || !utf8Text(abs))
            return false;
        // Plasma does nothing when told the path it already shows, so each
        // call hands it a name it has not seen.
        const auto dirs = stateThenRuntime(options_, "plasma");
        const auto fresh = freshName(file, abs, dirs, baseName(abs), utf8Path);
        if (!fresh)
            return false;
        const std::string uri = fileUri(*utf8Text(fresh->path));
        const std::string script =
            "var u = " + jsString(QString::fromStdString(uri)) +
            "; var ds = desktops(); for (var i = 0; i < ds.length; ++i) { var d = ds[i];"
            " d.wallpaperPlugin = \"org.kde.image\";"
            " d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
            " d.writeConfig(\"Image\", u); d.writeConfig(\"FillMode\", 2); }";
        const auto reply = callSession("org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell",
                                       "evaluateScript", {QString::fromStdString(script)}, deadline);
        if (!reply || reply->type() != QDBusMessage::ReplyMessage) {
            dropFreshName(*fresh);
            return false;
        }
        pruneFreshNames(dirs, fresh);
        return true;
    }

};

}  // namespace

std::unique_ptr<DesktopBackend> makePlasmaBackend(DesktopBackendOptions options)
{
    return std::make_unique<PlasmaBackend>(std::move(options));
}

}  // namespace tapisto::backends
