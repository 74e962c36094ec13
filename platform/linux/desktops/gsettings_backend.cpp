// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/backend_support.h"
#include "platform/linux/desktops/fresh_names.h"
#include "platform/linux/desktops/gio_settings.h"

namespace tapisto::backends {

namespace {

// GNOME, Cinnamon and MATE: keys of one GSettings schema, set through GIO in
// this process; the store (dconf) keeps them, so the choice outlives the
// session. It therefore names a file of the user's own, a fresh hard link
// (else a copy) under the state folder: the desktop still finds the picture
// at the next login after its folder went (a package removed, a build
// folder deleted).
class GSettingsBackend : public CheckedBackend {
public:
    GSettingsBackend(const char* name, const char* schema, std::vector<GSettingsKey> keys, bool asUri,
                     DesktopBackendOptions options)
        : CheckedBackend(std::move(options)), name_(name), schema_(schema), keys_(std::move(keys)), asUri_(asUri)
    {
        prepareGSettings(schema_);
    }

    const char* name() const override { return name_; }

    bool show(const std::string& abs, const ImageFile& file, const Deadline& deadline) override
    {
        if (!utf8Text(abs))
            return false;  // a GSettings string is UTF-8 by definition
        const std::vector<std::string> dirs =
            options_.stateDir.empty() ? std::vector<std::string>() : std::vector{options_.stateDir + "/gsettings"};
        // No room for a name of our own (a full disk, no home, a state
        // folder that is a link): the picture's own name still shows it, as
        // long as it stays where it is.
        const std::optional<FreshName> kept = freshName(file, abs, dirs, baseName(abs), utf8Path);
        const QString text = *utf8Text(kept ? kept->path : abs);
        const std::string value = asUri_ ? fileUri(text) : text.toStdString();
        std::string reason;
        if (!setGSettingsKeys(schema_, keys_, value, deadline.remaining(), &reason)) {
            if (kept)
                dropFreshName(*kept);
            reportOnce("cannot set the wallpaper through GSettings: " + reason);
            return false;
        }
        pruneFreshNames(dirs, kept);
        return true;
    }

private:
    const char* name_;
    std::string schema_;
    std::vector<GSettingsKey> keys_;
    bool asUri_;
};

}  // namespace

std::unique_ptr<DesktopBackend> makeGnomeBackend(DesktopBackendOptions options)
{
    return std::make_unique<GSettingsBackend>(
        "gnome", "org.gnome.desktop.background",
        std::vector<GSettingsKey>{{"picture-uri", true}, {"picture-uri-dark", false}}, true, std::move(options));
}

std::unique_ptr<DesktopBackend> makeCinnamonBackend(DesktopBackendOptions options)
{
    return std::make_unique<GSettingsBackend>("cinnamon", "org.cinnamon.desktop.background",
                                              std::vector<GSettingsKey>{{"picture-uri", true}}, true,
                                              std::move(options));
}

std::unique_ptr<DesktopBackend> makeMateBackend(DesktopBackendOptions options)
{
    return std::make_unique<GSettingsBackend>("mate", "org.mate.background",
                                              std::vector<GSettingsKey>{{"picture-filename", true}}, false,
                                              std::move(options));
}

}  // namespace tapisto::backends
