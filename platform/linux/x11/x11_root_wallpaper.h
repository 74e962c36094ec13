// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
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
    ~X11RootWallpaper();
    X11RootWallpaper(X11RootWallpaper&&) noexcept;
    X11RootWallpaper& operator=(X11RootWallpaper&&) noexcept;

    // Covers every monitor with the image in `path` (the file's own bytes, no
    // conversion) and returns once the server shows it. A file that cannot be
    // read or decoded, a display that cannot be reached and a root visual we
    // cannot draw change nothing and return false.
    bool set(const std::string& path);

    // Connects and makes the memory of a root-sized picture now, so that the
    // next set() finds it faulted in: a thread of its own faults it in
    // meanwhile, where set() would do it while decoding. The next set()
    // takes it, whether it succeeds or not; release() lets it go unused.
    void prepare();
    void release();

private:
    struct Prepared;

    std::string displayName_;
    Upload upload_;
    std::unique_ptr<Prepared> prepared_;
};

// Draws `image` over `canvas` so that each monitor rectangle is covered: scaled
// smoothly with its aspect kept until it fills the monitor, centred, the
// overflow cropped. What no monitor shows becomes black. `canvas` keeps its
// format (Format_RGB32 or Format_RGB16).
void coverMonitors(const QImage& image, const std::vector<QRect>& monitors, QImage& canvas);

}  // namespace tapisto
