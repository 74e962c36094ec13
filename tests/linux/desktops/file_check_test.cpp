// SPDX-License-Identifier: MIT
// The one check every desktop back end makes before it names a file to the
// desktop: no FIFO or device can hold it, no huge file is read whole, and
// only what the decoder would take passes.

#include "desktop_test_support.h"

#include "platform/linux/image/image_file.h"

#include <gtest/gtest.h>

#include <future>

#include <fcntl.h>
#include <sys/stat.h>

namespace tapisto {
namespace {

using namespace test;

// Bytes this process has read so far (through any call).
unsigned long long bytesRead()
{
    std::ifstream in("/proc/self/io");
    std::string key;
    unsigned long long value = 0;
    while (in >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return 0;
}

// A BMP header for a 24-bit picture of `width` x `height`, with no pixels.
QByteArray bmpHeader(qint32 width, qint32 height)
{
    QByteArray h(54, '\0');
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            h[at + i] = char((v >> (8 * i)) & 0xff);
    };
    h[0] = 'B';
    h[1] = 'M';
    put32(2, 54);   // file size as the header says it; readers ignore it
    put32(10, 54);  // pixels start right after the headers
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    h[26] = 1;   // planes
    h[28] = 24;  // bits per pixel
    return h;
}

// `header` at the start of a sparse file of `size` bytes.
void sparseFile(const std::string& path, const QByteArray& header, off_t size)
{
    writeBytes(path, header);
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

struct CheckCase {
    const char* name;
    bool usable;
};

class FileCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeBytes(dir_ / "good.bmp", smallBmp());
        QImage png(5, 5, QImage::Format_RGB32);
        png.fill(Qt::green);
        png.save(QString::fromStdString(dir_ / "really-a-png.bmp"), "PNG");
        writeBytes(dir_ / "garbage.bmp", "not a picture at all");
        writeBytes(dir_ / "magic-only.bmp", "BM and then nothing a header holds");
        writeBytes(dir_ / "empty.bmp", {});
        writeBytes(dir_ / "short-header.bmp", smallBmp().left(20));
        writeBytes(dir_ / "too-large.bmp", bmpHeader(20000, 20000));  // 1.2 GB decoded
        writeBytes(dir_ / "no-pixels.bmp", bmpHeader(0, 0));
        sparseFile(dir_ / "sparse-4g-small-header.bmp", bmpHeader(4, 3), off_t(4) << 30);
        sparseFile(dir_ / "sparse-1g-huge-header.bmp", bmpHeader(16384, 16384), off_t(1) << 30);
        ASSERT_EQ(::mkfifo((dir_ / "fifo.bmp").c_str(), 0600), 0);
        fs::create_directories(dir_ / "folder.bmp");
        fs::create_symlink("good.bmp", dir_ / "link.bmp");
        fs::create_symlink("/dev/zero", dir_ / "device.bmp");
        fs::create_symlink("missing.bmp", dir_ / "dangling.bmp");
    }

    TempDir dir_;
};

TEST_F(FileCheck, OnlyWhatTheDecoderTakesPassesAndOnlyItsHeaderIsRead)
{
    const CheckCase cases[] = {
        {"good.bmp", true},
        {"really-a-png.bmp", true},  // the decoder goes by content
        {"link.bmp", true},
        {"sparse-4g-small-header.bmp", true},  // the desktop decodes it; we read 54 bytes
        {"garbage.bmp", false},
        {"magic-only.bmp", false},
        {"empty.bmp", false},
        {"short-header.bmp", false},
        {"too-large.bmp", false},
        {"no-pixels.bmp", false},
        {"sparse-1g-huge-header.bmp", false},
        {"fifo.bmp", false},
        {"folder.bmp", false},
        {"device.bmp", false},
        {"dangling.bmp", false},
        {"missing.bmp", false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned long long before = bytesRead();
        EXPECT_EQ(imageFileUsable(dir_ / c.name), c.usable);
        EXPECT_LT(bytesRead() - before, 1u << 20) << "read more than a header";
    }
}

class EveryBackEnd : public ::testing::TestWithParam<DesktopKind> {};

// Each back end refuses a FIFO at once, and a huge file without reading it,
// before any tool or service hears of it.
TEST_P(EveryBackEnd, AFifoOrAHugeFileIsRefusedWithoutBlockingOrReadingIt)
{
    TempDir dir;
    StandIns tools;  // no swaybg may start
    tools.recorder("swaybg", 1);
    DesktopBackendOptions o;
    o.timeout = std::chrono::milliseconds(1000);
    o.stateDir = dir / "state";
    o.runtimeDir = dir / "runtime";
    o.outputNames = [] { return std::vector<std::string>{"HDMI-1"}; };
    const auto b = makeDesktopBackend(GetParam(), o);

    const std::string fifo = dir / "fifo.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A writer that never writes: a plain open and read of the FIFO would
    // wait for ever.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    auto call = std::async(std::launch::async, [&] { return b->setWallpaper(fifo); });
    const bool returned = call.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    ::close(writer);  // lets a blocked reader see the end, so the test ends
    EXPECT_TRUE(returned) << "setWallpaper blocked on a FIFO";
    EXPECT_FALSE(call.get());

    sparseFile(dir / "huge.bmp", bmpHeader(16384, 16384), off_t(1) << 30);
    const unsigned long long before = bytesRead();
    EXPECT_FALSE(b->setWallpaper(dir / "huge.bmp"));
    EXPECT_LT(bytesRead() - before, 1u << 20) << "read the file instead of its header";
}

INSTANTIATE_TEST_SUITE_P(Each, EveryBackEnd,
                         ::testing::Values(DesktopKind::Gnome, DesktopKind::Cinnamon, DesktopKind::Mate,
                                           DesktopKind::Plasma, DesktopKind::Xfce, DesktopKind::Wlroots),
                         [](const auto& info) { return std::string(desktopKindName(info.param)); });

}  // namespace
}  // namespace tapisto
