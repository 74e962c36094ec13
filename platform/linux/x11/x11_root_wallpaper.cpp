// SPDX-License-Identifier: MIT
#include "platform/linux/x11/x11_root_wallpaper.h"

#include "platform/linux/image/image_file.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace tapisto {
namespace {

// Keeps each plain put_image request modest, so one request neither stalls
// the server for long nor depends on BIG-REQUESTS.
constexpr uint32_t kMaxPutImageBytes = 1u << 20;

struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;
using Error = Reply<xcb_generic_error_t>;

struct Disconnect {
    void operator()(xcb_connection_t* c) const noexcept { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// Memory the server maps too, passed to it as a file descriptor (MIT-SHM
// 1.2): it goes when the last side lets go, so no failure leaves it behind.
// Unlike a SysV segment, the server faults such a mapping in 16 pages at a
// time as it reads, which halves its work for a full screen.
class SharedSegment {
public:
    explicit SharedSegment(size_t size) : fd_(memfd_create("tapisto-wallpaper", MFD_CLOEXEC)), size_(size) {
        if (fd_ < 0 || ftruncate(fd_, off_t(size)) != 0)
            return;
        void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (data == MAP_FAILED)
            return;
        data_ = static_cast<uchar*>(data);
        // Faulting the pages in costs as much as decoding into them. Another
        // core does it from the top, while the file is read and the decoder
        // writes a bottom-up bitmap from the bottom. In steps, so that a
        // segment given up early is let go at once; a kernel without
        // MADV_POPULATE_WRITE leaves the faults to the decoder.
        try {
            populate_ = std::thread([this] {
                constexpr size_t kStep = size_t(1) << 20;
                for (size_t offset = 0; offset < size_ && !stop_; offset += kStep)
                    madvise(data_ + offset, std::min(kStep, size_ - offset), MADV_POPULATE_WRITE);
            });
        } catch (const std::system_error&) {
        }
    }
    ~SharedSegment() {
        stop_ = true;
        if (populate_.joinable())
            populate_.join();
        if (data_)
            munmap(data_, size_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    uchar* data() const { return data_; }
    // A descriptor for the server; xcb closes it once sent.
    int dupForServer() const { return fcntl(fd_, F_DUPFD_CLOEXEC, 0); }

private:
    int fd_;
    size_t size_;
    uchar* data_ = nullptr;
    std::atomic<bool> stop_ = false;
    std::thread populate_;
};

// How the root's pixels are laid out in a ZPixmap image.
struct RootFormat {
    QImage::Format format;
    uint8_t depth;
    uint8_t bitsPerPixel;
    uint8_t scanlinePad;

    qsizetype stride(int width) const {
        const qsizetype bits = qsizetype(width) * bitsPerPixel;
        return (bits + scanlinePad - 1) / scanlinePad * scanlinePad / 8;
    }
};

// TrueColor with the usual masks at depth 24/32 (QImage::Format_RGB32 layout)
// or 16 (RGB565), in our own byte order; nothing else is drawn.
std::optional<RootFormat> rootFormat(const xcb_setup_t* setup, const xcb_screen_t* screen) {
    const uint8_t hostOrder = std::endian::native == std::endian::little ? XCB_IMAGE_ORDER_LSB_FIRST
                                                                         : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != hostOrder)
        return std::nullopt;

    const xcb_visualtype_t* visual = nullptr;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual; xcb_depth_next(&d)) {
        if (d.data->depth != screen->root_depth)
            continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen->root_visual) {
                visual = v.data;
                break;
            }
        }
    }
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR)
        return std::nullopt;

    const xcb_format_t* pixmapFormat = nullptr;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == screen->root_depth)
            pixmapFormat = f.data;
    }
    if (!pixmapFormat || pixmapFormat->scanline_pad == 0)
        return std::nullopt;

    const auto masks = [&](uint32_t r, uint32_t g, uint32_t b) {
        return visual->red_mask == r && visual->green_mask == g && visual->blue_mask == b;
    };
    const uint8_t depth = screen->root_depth;
    const uint8_t bpp = pixmapFormat->bits_per_pixel;
    if ((depth == 24 || depth == 32) && bpp == 32 && masks(0xff0000, 0x00ff00, 0x0000ff))
        return RootFormat{QImage::Format_RGB32, depth, bpp, pixmapFormat->scanline_pad};
    if (depth == 16 && bpp == 16 && masks(0xf800, 0x07e0, 0x001f))
        return RootFormat{QImage::Format_RGB16, depth, bpp, pixmapFormat->scanline_pad};
    return std::nullopt;
}

const xcb_screen_t* screenOf(const xcb_setup_t* setup, int number) {
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s), --number) {
        if (number == 0)
            return s.data;
    }
    return nullptr;
}

// Shared memory needs the server on this machine, and a descriptor passes only
// over a Unix socket.
bool isLocal(xcb_connection_t* c) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address), &length) == 0
        && address.ss_family == AF_UNIX;
}

xcb_pixmap_t pixmapIn(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply) < 4)
        return XCB_NONE;
    return *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(reply));
}

// What the root looks like now, gathered in a few pipelined round trips.
struct RootState {
    QSize size;
    std::vector<QRect> monitors;
    xcb_atom_t rootPmapAtom = XCB_NONE;
    xcb_atom_t esetrootAtom = XCB_NONE;
    xcb_pixmap_t oldRootPmap = XCB_NONE;
    xcb_pixmap_t oldEsetroot = XCB_NONE;
    bool sharedMemory = false;
    bool sharedPixmaps = false;
};

Reply<xcb_intern_atom_reply_t> atomReply(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
    return Reply<xcb_intern_atom_reply_t>(xcb_intern_atom_reply(c, cookie, nullptr));
}

xcb_intern_atom_cookie_t internAtom(xcb_connection_t* c, const char* name) {
    return xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
}

std::optional<RootState> queryRoot(xcb_connection_t* c, xcb_window_t root, X11RootWallpaper::Upload upload) {
    const bool wantSharedMemory = upload != X11RootWallpaper::Upload::Requests;
    xcb_prefetch_extension_data(c, &xcb_randr_id);
    if (wantSharedMemory)
        xcb_prefetch_extension_data(c, &xcb_shm_id);
    xcb_prefetch_maximum_request_length(c);
    const auto rootPmapCookie = internAtom(c, "_XROOTPMAP_ID");
    const auto esetrootCookie = internAtom(c, "ESETROOT_PMAP_ID");
    const auto geometryCookie = xcb_get_geometry(c, root);

    const auto* randr = xcb_get_extension_data(c, &xcb_randr_id);
    const bool haveRandr = randr && randr->present;
    const auto* shm = wantSharedMemory ? xcb_get_extension_data(c, &xcb_shm_id) : nullptr;
    const bool haveShm = shm && shm->present;

    const auto rootPmapAtom = atomReply(c, rootPmapCookie);
    const auto esetrootAtom = atomReply(c, esetrootCookie);
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    if (!rootPmapAtom || !esetrootAtom || !geometry)
        return std::nullopt;

    RootState state;
    state.size = QSize(geometry->width, geometry->height);
    state.rootPmapAtom = rootPmapAtom->atom;
    state.esetrootAtom = esetrootAtom->atom;

    const auto rootPmapCookieP = xcb_get_property(c, 0, root, state.rootPmapAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
    const auto esetrootCookieP = xcb_get_property(c, 0, root, state.esetrootAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
    xcb_randr_query_version_cookie_t randrVersionCookie{};
    xcb_randr_get_monitors_cookie_t monitorsCookie{};
    if (haveRandr) {
        randrVersionCookie = xcb_randr_query_version(c, 1, 5);
        monitorsCookie = xcb_randr_get_monitors(c, root, 1);
    }
    xcb_shm_query_version_cookie_t shmVersionCookie{};
    if (haveShm)
        shmVersionCookie = xcb_shm_query_version(c);

    Reply<xcb_get_property_reply_t> rootPmap(xcb_get_property_reply(c, rootPmapCookieP, nullptr));
    Reply<xcb_get_property_reply_t> esetroot(xcb_get_property_reply(c, esetrootCookieP, nullptr));
    state.oldRootPmap = pixmapIn(rootPmap.get());
    state.oldEsetroot = pixmapIn(esetroot.get());

    const QRect rootRect(QPoint(0, 0), state.size);
    if (haveRandr) {
        Reply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(c, randrVersionCookie, nullptr));
        xcb_generic_error_t* rawError = nullptr;
        Reply<xcb_randr_get_monitors_reply_t> monitors(
            xcb_randr_get_monitors_reply(c, monitorsCookie, &rawError));
        Error error(rawError);  // a server before RandR 1.5 refuses the request
        const bool knowsMonitors = version && (version->major_version > 1
                                               || (version->major_version == 1 && version->minor_version >= 5));
        if (monitors && knowsMonitors) {
            for (auto m = xcb_randr_get_monitors_monitors_iterator(monitors.get()); m.rem;
                 xcb_randr_monitor_info_next(&m)) {
                const QRect area = QRect(m.data->x, m.data->y, m.data->width, m.data->height) & rootRect;
                if (!area.isEmpty())
                    state.monitors.push_back(area);
            }
        }
    }
    if (state.monitors.empty())
        state.monitors.push_back(rootRect);

    if (haveShm) {
        Reply<xcb_shm_query_version_reply_t> version(xcb_shm_query_version_reply(c, shmVersionCookie, nullptr));
        // Memory passed as a descriptor came with MIT-SHM 1.2.
        state.sharedMemory = version != nullptr && isLocal(c)
                             && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
        state.sharedPixmaps = state.sharedMemory && upload == X11RootWallpaper::Upload::SharedPixmap
                              && version->shared_pixmaps && version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
    }
    return state;
}

// The root-sized picture to upload: in shared memory when the server can read
// it from there, otherwise on the heap.
struct Canvas {
    std::unique_ptr<SharedSegment> shm;
    QImage image;  // over shm->data() when shm is set
};

Canvas makeCanvas(QSize size, const RootFormat& format, bool sharedMemory) {
    Canvas canvas;
    const qsizetype stride = format.stride(size.width());
    if (sharedMemory) {
        auto segment = std::make_unique<SharedSegment>(size_t(stride) * size_t(size.height()));
        if (segment->data()) {
            canvas.image = QImage(segment->data(), size.width(), size.height(), stride, format.format);
            canvas.shm = std::move(segment);
            return canvas;
        }
    }
    canvas.image = QImage(size, format.format);
    return canvas;
}

// A picture made for the screen is decoded straight into the canvas, which
// saves a full-size copy; everything else is decoded, then scaled into it.
bool paint(ImageFile& decoder, const std::vector<QRect>& monitors, QImage& canvas) {
    if (monitors.size() == 1 && monitors.front() == canvas.rect() && decoder.size() == canvas.size()
        && decoder.format() == canvas.format()) {
        // No second QImage may share the canvas meanwhile: the reader would
        // then detach and decode into a copy.
        uchar* const pixels = canvas.bits();
        const QSize size = canvas.size();
        const QImage::Format format = canvas.format();
        const qsizetype stride = canvas.bytesPerLine();
        if (!decoder.read(&canvas) || canvas.size() != size || canvas.format() != format)
            return false;
        if (canvas.constBits() != pixels) {
            // The reader allocated its own image after all: copy it over.
            const QImage decoded = std::exchange(canvas, QImage(pixels, size.width(), size.height(), stride, format));
            for (int y = 0; y < size.height(); ++y)
                std::memcpy(canvas.scanLine(y), decoded.constScanLine(y), size_t(stride));
        }
        return true;
    }
    QImage image;
    if (!decoder.read(&image) || image.isNull())
        return false;
    coverMonitors(image, monitors, canvas);
    return true;
}

void fillBlack(QImage& canvas, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uchar* line = canvas.scanLine(y);
        if (canvas.depth() == 32) {
            auto* pixels = reinterpret_cast<uint32_t*>(line) + area.left();
            std::fill_n(pixels, area.width(), 0xff000000u);
        } else {
            std::memset(line + area.left() * (canvas.depth() / 8), 0, size_t(area.width()) * (canvas.depth() / 8));
        }
    }
}

// Where the scaled picture lies on an area it covers: scale and offset, the
// overflow split evenly between both sides.
struct Cover {
    double scale;
    double left, top;  // in source pixels, where the area's corner falls
};

Cover coverOf(QSize source, QSize area) {
    const double scale = std::max(double(area.width()) / source.width(), double(area.height()) / source.height());
    return {scale, (source.width() - area.width() / scale) / 2, (source.height() - area.height() / scale) / 2};
}

void coverArea(const QImage& source, const QRect& area, QImage& canvas) {
    const QRect visible = area & canvas.rect();
    if (visible.isEmpty())
        return;
    QImage part = source;
    QImage scaled;
    if (source.size() != area.size()) {
        // Only the source pixels the area shows (whole pixels, so at most one
        // more on each side) are scaled; the sub-pixel rest is cropped after.
        const Cover cover = coverOf(source.size(), area.size());
        const int x0 = std::max(0, int(std::floor(cover.left)));
        const int y0 = std::max(0, int(std::floor(cover.top)));
        const int x1 = std::min(source.width(), int(std::ceil(source.width() - cover.left)));
        const int y1 = std::min(source.height(), int(std::ceil(source.height() - cover.top)));
        // A view into the source, so the crop costs no copy.
        const QImage window(source.constBits() + y0 * source.bytesPerLine() + x0 * 4, x1 - x0, y1 - y0,
                            source.bytesPerLine(), QImage::Format_RGB32);
        const QSize scaledSize(std::max(area.width(), int(std::lround((x1 - x0) * cover.scale))),
                               std::max(area.height(), int(std::lround((y1 - y0) * cover.scale))));
        scaled = window.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const int dx = std::clamp(int(std::lround((cover.left - x0) * cover.scale)), 0,
                                  scaledSize.width() - area.width());
        const int dy = std::clamp(int(std::lround((cover.top - y0) * cover.scale)), 0,
                                  scaledSize.height() - area.height());
        part = QImage(scaled.constBits() + dy * scaled.bytesPerLine() + dx * 4, area.width(), area.height(),
                      scaled.bytesPerLine(), QImage::Format_RGB32);
    }
    if (part.format() != canvas.format())
        part = part.convertToFormat(canvas.format());

    const int bytesPerPixel = canvas.depth() / 8;
    const size_t rowBytes = size_t(visible.width()) * bytesPerPixel;
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        std::memcpy(canvas.scanLine(y) + visible.left() * bytesPerPixel,
                    part.constScanLine(y - area.top()) + (visible.left() - area.left()) * bytesPerPixel, rowBytes);
    }
}

std::optional<xcb_shm_seg_t> attach(xcb_connection_t* c, const SharedSegment& shm, bool readOnly) {
    const int fd = shm.dupForServer();
    if (fd < 0)
        return std::nullopt;
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    if (Error error{xcb_request_check(c, xcb_shm_attach_fd_checked(c, segment, fd, readOnly))})
        return std::nullopt;
    return segment;
}

// The server draws straight from our segment, which stays attached there with
// the pixmap after we are gone, and goes with it.
bool shareAsPixmap(xcb_connection_t* c, xcb_pixmap_t pixmap, xcb_window_t root, const RootFormat& format,
                   Canvas& canvas) {
    const auto segment = attach(c, *canvas.shm, false);
    if (!segment)
        return false;
    xcb_shm_create_pixmap(c, pixmap, root, uint16_t(canvas.image.width()), uint16_t(canvas.image.height()),
                          format.depth, *segment, 0);
    xcb_shm_detach(c, *segment);
    return true;
}

bool copyShared(xcb_connection_t* c, xcb_pixmap_t pixmap, xcb_gcontext_t gc, const RootFormat& format,
                Canvas& canvas) {
    const auto segment = attach(c, *canvas.shm, true);
    if (!segment)
        return false;
    const auto width = uint16_t(canvas.image.width());
    const auto height = uint16_t(canvas.image.height());
    xcb_shm_put_image(c, pixmap, gc, width, height, 0, 0, width, height, 0, 0, format.depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, *segment, 0);
    // Detached explicitly: RetainPermanent would otherwise keep the segment
    // attached in the server as long as the pixmap lives.
    xcb_shm_detach(c, *segment);
    return true;
}

bool uploadRequests(xcb_connection_t* c, xcb_pixmap_t pixmap, xcb_gcontext_t gc, const RootFormat& format,
                    const QImage& image) {
    const uint64_t maxRequest = uint64_t(xcb_get_maximum_request_length(c)) * 4;
    const uint64_t budget = std::min<uint64_t>(maxRequest, kMaxPutImageBytes) - sizeof(xcb_put_image_request_t);
    const auto stride = uint64_t(image.bytesPerLine());
    const int rowsPerRequest = int(std::min<uint64_t>(budget / stride, uint64_t(image.height())));
    if (rowsPerRequest < 1)
        return false;
    for (int y = 0; y < image.height(); y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, image.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(image.width()), uint16_t(rows), 0,
                      int16_t(y), 0, format.depth, uint32_t(stride * uint64_t(rows)), image.constScanLine(y));
    }
    return true;
}

// One round trip; true when no request sent so far has failed.
bool syncAndCheck(xcb_connection_t* c) {
    const Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    bool ok = reply != nullptr;
    while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
        if (event->response_type == 0)
            ok = false;
    }
    return ok && xcb_connection_has_error(c) == 0;
}

bool ownResource(const xcb_setup_t* setup, uint32_t id) {
    return (id & ~setup->resource_id_mask) == setup->resource_id_base;
}

bool publish(xcb_connection_t* c, const xcb_setup_t* setup, xcb_window_t root, const RootState& state,
             const RootFormat& format, Canvas& canvas) {
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    bool sent = canvas.shm && state.sharedPixmaps && shareAsPixmap(c, pixmap, root, format, canvas);
    if (!sent) {
        xcb_create_pixmap(c, format.depth, pixmap, root, uint16_t(state.size.width()),
                          uint16_t(state.size.height()));
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, pixmap, 0, nullptr);
        sent = canvas.shm && copyShared(c, pixmap, gc, format, canvas);
        if (!sent)
            sent = uploadRequests(c, pixmap, gc, format, canvas.image);
        xcb_free_gc(c, gc);
    }
    // The old pixmap goes only once the new one is complete: a failure up to
    // here leaves the desktop as it was.
    if (!sent || !syncAndCheck(c))
        return false;

    // Freed only when both properties name it, as the other setters agree;
    // a stale id that now falls in our own range must not make us kill
    // ourselves.
    std::optional<xcb_void_cookie_t> kill;
    if (state.oldRootPmap != XCB_NONE && state.oldRootPmap == state.oldEsetroot
        && !ownResource(setup, state.oldRootPmap))
        kill = xcb_kill_client_checked(c, state.oldRootPmap);

    // Retained before the properties name it: a setter killed half way must
    // not leave them naming a pixmap that went with its connection.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, state.rootPmapAtom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, state.esetrootAtom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_change_window_attributes(c, root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, root, 0, 0, 0, 0);
    const bool ok = syncAndCheck(c);
    // The old owner may already be gone; then there was nothing to free.
    if (kill)
        Error(xcb_request_check(c, *kill));
    return ok;
}

}  // namespace

// A connection and a canvas at the root's size as the connection reports it,
// made on a thread of its own.
struct X11RootWallpaper::Prepared {
    std::thread maker;
    Connection connection;
    const xcb_setup_t* setup = nullptr;
    const xcb_screen_t* screen = nullptr;
    std::optional<RootFormat> format;  // set once all is made
    Canvas canvas;

    void make(const std::string& displayName, Upload upload) {
        int screenNumber = 0;
        connection.reset(xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber));
        xcb_connection_t* c = connection.get();
        if (xcb_connection_has_error(c))
            return;
        setup = xcb_get_setup(c);
        screen = screenOf(setup, screenNumber);
        const auto rootPixels = screen ? rootFormat(setup, screen) : std::nullopt;
        if (!rootPixels)
            return;
        canvas = makeCanvas(QSize(screen->width_in_pixels, screen->height_in_pixels), *rootPixels,
                            upload != Upload::Requests && isLocal(c));
        format = rootPixels;
    }
    void wait() {
        if (maker.joinable())
            maker.join();
    }
    ~Prepared() { wait(); }
};

X11RootWallpaper::X11RootWallpaper(std::string displayName, Upload upload)
    : displayName_(std::move(displayName)), upload_(upload) {}

X11RootWallpaper::~X11RootWallpaper() = default;
X11RootWallpaper::X11RootWallpaper(X11RootWallpaper&&) noexcept = default;
X11RootWallpaper& X11RootWallpaper::operator=(X11RootWallpaper&&) noexcept = default;

void X11RootWallpaper::prepare() {
    auto prepared = std::make_unique<Prepared>();
    try {
        prepared->maker = std::thread([p = prepared.get(), displayName = displayName_, upload = upload_] {
            p->make(displayName, upload);
        });
    } catch (const std::system_error&) {
        return;  // set() makes it all then
    }
    prepared_ = std::move(prepared);
}

void X11RootWallpaper::release() { prepared_.reset(); }

bool X11RootWallpaper::set(const std::string& path) {
    const std::unique_ptr<Prepared> prepared = std::move(prepared_);
    ImageFile decoder(path);
    if (!decoder.usable())
        return false;
    if (prepared)
        prepared->wait();

    Connection connection;
    Canvas canvas;
    const xcb_setup_t* setup = nullptr;
    const xcb_screen_t* screen = nullptr;
    std::optional<RootFormat> format;
    if (prepared && prepared->format) {
        connection = std::move(prepared->connection);
        canvas = std::move(prepared->canvas);
        setup = prepared->setup;
        screen = prepared->screen;
        format = prepared->format;
    } else {
        int screenNumber = 0;
        connection.reset(xcb_connect(displayName_.empty() ? nullptr : displayName_.c_str(), &screenNumber));
        if (xcb_connection_has_error(connection.get()))
            return false;
        setup = xcb_get_setup(connection.get());
        screen = screenOf(setup, screenNumber);
        if (!screen)
            return false;
        format = rootFormat(setup, screen);
        if (!format)
            return false;
        // Started at the root's size as the connection reports it, so that
        // its pages are being faulted in during the round trips below; made
        // again in the rare case the answers differ.
        canvas = makeCanvas(QSize(screen->width_in_pixels, screen->height_in_pixels), *format,
                            upload_ != Upload::Requests && isLocal(connection.get()));
    }
    xcb_connection_t* c = connection.get();
    const auto state = queryRoot(c, screen->root, upload_);
    if (!state || state->size.isEmpty())
        return false;
    if (canvas.image.size() != state->size || (canvas.shm != nullptr) != state->sharedMemory)
        canvas = makeCanvas(state->size, *format, state->sharedMemory);
    // Our images share Qt's 32-bit row alignment; a server padding rows
    // otherwise would need a repacking no server we know asks for.
    if (canvas.image.isNull() || canvas.image.bytesPerLine() != format->stride(state->size.width()))
        return false;
    if (!paint(decoder, state->monitors, canvas.image))
        return false;
    return publish(c, setup, screen->root, *state, *format, canvas);
}

void coverMonitors(const QImage& image, const std::vector<QRect>& monitors, QImage& canvas) {
    QRegion uncovered(canvas.rect());
    for (const QRect& monitor : monitors)
        uncovered -= monitor;
    for (const QRect& area : uncovered)
        fillBlack(canvas, area);
    if (image.isNull())
        return;
    const QImage source = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    for (const QRect& monitor : monitors)
        coverArea(source, monitor, canvas);
}

}  // namespace tapisto
