// SPDX-License-Identifier: MIT
#include "x11_probe.h"

#include <QImageReader>

#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace x11test {
namespace {

// Owns a reply that xcb allocated with malloc and hands it to free on every way out of a function.
// Copying is deleted because two owners would free the same block twice. A failed request gives a
// null reply, so test the object before using the arrow; freeing null does nothing.
template <class T>
struct Freed {
    T* p;
    explicit Freed(T* reply) : p(reply) {}
    ~Freed() { std::free(p); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

}  // namespace

// The test is for the "good" subfolder, so a directory that exists without it also counts as
// absent.
std::filesystem::path bmpsuite() {
    const std::filesystem::path dir(TAPISTO_BMPSUITE_DIR);
    return std::filesystem::is_directory(dir / "good") ? dir : std::filesystem::path();
}

// Needs a non-empty bmpsuite(): with an empty path the folder would be looked up in the current
// directory. A folder that cannot be opened throws.
std::vector<std::filesystem::path> bmpFiles(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(bmpsuite() / folder)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

Connection::Connection() : c_(xcb_connect(nullptr, nullptr)) {
    // xcb_connect returns an object even when it fails, and that object still has to be
    // disconnected. The destructor does not run when a constructor throws, so it is done here.
    if (xcb_connection_has_error(c_)) {
        xcb_disconnect(c_);
        throw std::runtime_error("cannot open the display");
    }
    // Points into the set-up data owned by the connection, so it is valid only until the
    // disconnect. The first screen is used.
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
}

Connection::~Connection() { xcb_disconnect(c_); }

// Asks the server instead of reading the set-up data, which keeps the size from connection time. A
// failed request gives an invalid QSize.
QSize Connection::rootSize() const {
    Freed geometry(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, root()), nullptr));
    return geometry ? QSize(geometry->width, geometry->height) : QSize();
}

// The server handles a client's requests in order, so once this reply is back all earlier requests
// have been carried out. Other methods call it for that effect alone.
bool Connection::alive() {
    Freed focus(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    return focus && !xcb_connection_has_error(c_);
}

// The 0 lets the server create the atom if nobody has used the name yet.
xcb_atom_t Connection::atom(const char* name) {
    Freed reply(xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

uint32_t Connection::pixmapProperty(const char* name) {
    Freed reply(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root(), atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
    // An absent property comes back as a valid reply of format 0 with no data, so a null check
    // alone would not catch it.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.p) < 4)
        return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.p));
}

void Connection::setPixmapProperty(const char* name, uint32_t pixmap) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root(), atom(name), XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    // Flushes the request and waits for it, so another client that reads the root afterwards sees
    // the new value.
    alive();
}

// An unknown id makes the geometry request fail with a null reply and an allocated error, which
// has to be freed here.
bool Connection::pixmapExists(uint32_t pixmap) {
    xcb_generic_error_t* error = nullptr;
    Freed geometry(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, pixmap), &error));
    std::free(error);
    return bool(geometry);
}

// The pixel value is written as it is, so it must already be in the root's format. The caller owns
// the pixmap.
uint32_t Connection::createFilledPixmap(QSize size, uint32_t pixel) {
    const uint32_t pixmap = xcb_generate_id(c_);
    xcb_create_pixmap(c_, rootDepth(), pixmap, root(), uint16_t(size.width()), uint16_t(size.height()));
    const uint32_t gc = xcb_generate_id(c_);
    xcb_create_gc(c_, gc, pixmap, XCB_GC_FOREGROUND, &pixel);
    const xcb_rectangle_t all{0, 0, uint16_t(size.width()), uint16_t(size.height())};
    xcb_poly_fill_rectangle(c_, pixmap, gc, 1, &all);
    xcb_free_gc(c_, gc);
    // The pixmap must exist on the server before its id is passed to another client.
    alive();
    return pixmap;
}

// The result includes the server's row padding, and is empty when the request fails, for example
// for drawable 0.
std::vector<uint8_t> Connection::grabBytes(uint32_t drawable, QSize size) {
    Freed image(xcb_get_image_reply(c_,
                                    xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0, uint16_t(size.width()),
                                                  uint16_t(size.height()), ~0u),
                                    nullptr));
    if (!image)
        return {};
    const uint8_t* data = xcb_get_image_data(image.p);
    return std::vector<uint8_t>(data, data + xcb_get_image_data_length(image.p));
}

QImage Connection::grab(uint32_t drawable, QSize size) {
    std::vector<uint8_t> bytes = grabBytes(drawable, size);
    if (bytes.empty() || (rootDepth() != 16 && rootDepth() != 24))
        return {};
    const QImage::Format format = rootDepth() == 16 ? QImage::Format_RGB16 : QImage::Format_RGB32;
    // The row stride is worked out from the reply: 3,840,000 bytes for 600 rows give 6400 per row,
    // padding included.
    const QImage wrapped(bytes.data(), size.width(), size.height(), qsizetype(bytes.size()) / size.height(), format);
    // At depth 24 the conversion changes nothing and still shares the local byte vector, so the
    // copy is what keeps the result valid after return.
    QImage copy = wrapped.convertToFormat(QImage::Format_RGB32).copy();  // owns its pixels
    // The server keeps the unused top byte as it likes; Format_RGB32 wants 0xff.
    for (int y = 0; y < copy.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x)
            line[x] |= 0xff000000u;
    }
    return copy;
}

int Connection::serverPid() const {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(xcb_get_file_descriptor(c_), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return -1;
    return peer.pid;
}

Connection& probe() {
    static Connection connection;
    return connection;
}

QImage expectedCover(const QImage& decoded, QSize screen, uint8_t rootDepth) {
    const QImage rgb = decoded.convertToFormat(QImage::Format_RGB32);
    // Scales until both sides are covered, then cuts the surplus equally. For 127 x 64 on 1000 x
    // 600 the height decides: 1190 x 600, cropped from x = 95.
    const QImage scaled =
        rgb.size() == screen ? rgb : rgb.scaled(screen, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage cropped = scaled.copy((scaled.width() - screen.width()) / 2, (scaled.height() - screen.height()) / 2,
                                       screen.width(), screen.height());
    // Going through 16 bits drops the same low colour bits that a 16-bit root cannot hold.
    if (rootDepth == 16)
        return cropped.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32);
    return cropped;
}

QImage decode(const std::filesystem::path& file) {
    QImageReader reader(QString::fromStdString(file.string()));
    // The limit is in megabytes and applies to the whole process. A picture above it, or an
    // unreadable one, comes back null.
    reader.setAllocationLimit(256);
    return reader.read();
}

double blockDifference(const QImage& a, const QImage& b) {
    // Two null images have equal sizes, so null is tested too; the largest difference makes any
    // threshold check fail.
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    constexpr int kBlock = 8;
    double total = 0;
    long blocks = 0;
    for (int by = 0; by < x.height(); by += kBlock) {
        for (int bx = 0; bx < x.width(); bx += kBlock) {
            long sum[2][3] = {};
            for (int py = by; py < std::min(by + kBlock, x.height()); ++py) {
                const auto* lx = reinterpret_cast<const QRgb*>(x.constScanLine(py));
                const auto* ly = reinterpret_cast<const QRgb*>(y.constScanLine(py));
                for (int px = bx; px < std::min(bx + kBlock, x.width()); ++px) {
                    sum[0][0] += qRed(lx[px]), sum[0][1] += qGreen(lx[px]), sum[0][2] += qBlue(lx[px]);
                    sum[1][0] += qRed(ly[px]), sum[1][1] += qGreen(ly[px]), sum[1][2] += qBlue(ly[px]);
                }
            }
            // Blocks at the right and bottom edges may be smaller: at width 127 the last one is 7
            // pixels wide.
            const int pixels = (std::min(by + kBlock, x.height()) - by) * (std::min(bx + kBlock, x.width()) - bx);
            // Sums are subtracted before taking the absolute value, so opposite errors inside a
            // block cancel out.
            for (int ch = 0; ch < 3; ++ch)
                total += std::abs(double(sum[0][ch] - sum[1][ch])) / pixels;
            blocks += 3;
        }
    }
    return total / double(blocks);
}

long residentKiB(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
        // Drops the rest of the line so that the next read starts at a key.
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

// Linux gives this in KiB. It is a high-water mark and never falls, so only growth beyond an
// earlier peak shows.
long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace x11test
