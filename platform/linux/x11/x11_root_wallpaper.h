#pragma once

#include <string>
#include <vector>

class QImage;
class QRect;

namespace tapisto {

// Puts a bitmap on the X11 root window the way the tidy root setters do, so
// that panels, compositors and the next setter (ours or another tool) find it
// through _XROOTPMAP_ID / ESETROOT_PMAP_ID and free it in turn.
class X11RootWallpaper {
public:
    // How the pixels reach the server, fastest first. Each falls back to the
    // next where the server cannot do it; only tests ask for a slower one.
    enum class Upload {
        SharedPixmap,      // the pixmap lives in our shared memory: no copy at all
        SharedMemoryCopy,  // copied from shared memory into a pixmap of the server's
        Requests,          // sent over the connection
    };

    // An empty display name means $DISPLAY.
    explicit X11RootWallpaper(std::string displayName = {}, Upload upload = Upload::SharedPixmap);

    // Covers every monitor with the image in `path` (the file's own bytes, no
    // conversion) and returns once the server shows it. A file that cannot be
    // read or decoded, a display that cannot be reached and a root visual we
    // cannot draw change nothing and return false.
    bool set(const std::string& path);

private:
    std::string displayName_;
    Upload upload_;
};

// Draws `image` over `canvas` so that each monitor rectangle is covered: scaled
// smoothly with its aspect kept until it fills the monitor, centred, the
// overflow cropped. What no monitor shows becomes black. `canvas` keeps its
// format (Format_RGB32 or Format_RGB16).
void coverMonitors(const QImage& image, const std::vector<QRect>& monitors, QImage& canvas);

}  // namespace tapisto
