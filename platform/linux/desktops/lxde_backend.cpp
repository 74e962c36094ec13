// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/backend_support.h"
#include "platform/linux/desktops/fresh_names.h"
#include "platform/linux/system/child_process.h"

#include <cstdlib>

#include <sys/stat.h>

namespace tapisto::backends {

namespace {

// The tool run to its end within what is left of the change's time.
bool runBounded(const std::vector<std::string>& argv, const Deadline& deadline)
{
    return child::runBounded(argv, deadline.remaining());
}

// LXDE: pcmanfm draws the desktop in a window of its own over the root
// window. Its command line hands a new wallpaper to the running instance
// (there is no D-Bus interface) and keeps the user's scaling; the path is
// kept in its settings, so it gets a fresh name under the data folder.
class LxdeBackend : public CheckedBackend {
public:
    explicit LxdeBackend(DesktopBackendOptions options) : CheckedBackend(std::move(options)) {}

    const char* name() const override { return "lxde"; }

    bool show(const std::string& abs, const ImageFile& file, const Deadline& deadline) override
    {
        // Without a running pcmanfm the command would become one itself, with
        // no desktop, and stay.
        if (!instanceListening())
            return false;
        // Its command line is forwarded by lines: plain names only.
        const auto dirs = stateThenRuntime(options_, "lxde");
        const auto fresh = freshName(file, abs, dirs, plainFileName(abs), plainPath);
        if (!fresh) {
            reportOnce("cannot hand the wallpaper to pcmanfm: no folder of the user's own with a plain name to "
                       "keep it in (" + joined(dirs) + ")");
            return false;
        }
        if (!runBounded({"pcmanfm", "--profile", "LXDE", "--set-wallpaper=" + fresh->path}, deadline)) {
            dropFreshName(*fresh);
            return false;
        }
        pruneFreshNames(dirs, fresh);
        return true;
    }

private:
    // The socket a running pcmanfm listens on for this display:
    // <runtime dir>/pcmanfm-socket-<host>-<display number>.
    static bool instanceListening()
    {
        std::string runtime;
        if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d == '/')
            runtime = d;
        else if (const char* c = std::getenv("XDG_CACHE_HOME"); c && *c == '/')
            runtime = c;
        else if (const std::string home = homeDir(); !home.empty())
            runtime = home + "/.cache";
        else
            return false;
        std::string host;
        long number = 0;
        if (const char* display = std::getenv("DISPLAY"); display && *display) {
            const std::string d = display;
            const auto colon = d.rfind(':');
            if (colon != std::string::npos) {
                host = d.substr(0, colon);
                number = std::strtol(d.c_str() + colon + 1, nullptr, 10);
            }
        }
        struct stat st {};
        const std::string socket = runtime + "/pcmanfm-socket-" + host + "-" + std::to_string(number);
        return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
    }
};

}  // namespace

std::unique_ptr<DesktopBackend> makeLxdeBackend(DesktopBackendOptions options)
{
    return std::make_unique<LxdeBackend>(std::move(options));
}

}  // namespace tapisto::backends
