// SPDX-License-Identifier: MIT
// How the root setter lays a picture over several monitors, without a server.

#include "platform/linux/x11/x11_root_wallpaper.h"
#include "x11_probe.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <vector>

namespace {

// Quadrants of distinct colours with a gradient inside, so a wrong crop,
// flip, stretch or channel order is far off.
QImage testPicture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Red tells left from right and green top from bottom, while blue pairs the diagonal
            // quadrants.
            const bool right = x >= size.width() / 2;
            const bool bottom = y >= size.height() / 2;
            // Rises from 40 at the left edge to just under 190 at the right: at a width of 320, x
            // = 160 gives 115 and x = 319 gives 189.
            const int shade = 40 + 150 * x / size.width();
            picture.setPixel(x, y, qRgb(right ? 230 : shade, bottom ? 220 : 30, right == bottom ? 200 : shade / 2));
        }
    }
    return picture;
}

TEST(CoverMonitorsTest, EachMonitorIsCoveredAndTheRestIsBlack) {
    struct Case {
        const char* name;
        QSize picture;
        QSize canvas;
        std::vector<QRect> monitors;
        QImage::Format format;
    };
    // The side-by-side case leaves a 300 x 40 strip above the second monitor uncovered, and the
    // last one has only 100 of the monitor's 150 columns on the canvas.
    const Case cases[] = {
        {"one monitor, same size", {320, 200}, {320, 200}, {{0, 0, 320, 200}}, QImage::Format_RGB32},
        {"wide picture on a tall monitor", {400, 100}, {150, 300}, {{0, 0, 150, 300}}, QImage::Format_RGB32},
        {"tall picture on a wide monitor", {90, 300}, {320, 120}, {{0, 0, 320, 120}}, QImage::Format_RGB32},
        {"side by side, different sizes", {160, 120}, {500, 240}, {{0, 0, 200, 240}, {200, 40, 300, 200}},
         QImage::Format_RGB32},
        {"stacked, at 16 bits", {200, 100}, {240, 360}, {{0, 0, 240, 180}, {0, 180, 240, 180}},
         QImage::Format_RGB16},
        {"a monitor reaching past the canvas", {100, 100}, {200, 100}, {{100, 0, 150, 100}},
         QImage::Format_RGB32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = testPicture(c.picture);
        QImage canvas(c.canvas, c.format);
        // White is the opposite of what uncovered areas must become, so a pixel the function never
        // touches fails the black check below.
        canvas.fill(Qt::white);

        tapisto::coverMonitors(picture, c.monitors, canvas);

        ASSERT_EQ(canvas.size(), c.canvas);
        ASSERT_EQ(canvas.format(), c.format);
        const QImage shown = canvas.convertToFormat(QImage::Format_RGB32);
        const uint8_t depth = c.format == QImage::Format_RGB16 ? 16 : 24;
        QRegion black(canvas.rect());
        for (const QRect& monitor : c.monitors) {
            // The picture is fitted to the whole monitor and only then cut to the canvas. In the
            // last case the visible part (100, 0, 100 x 100) becomes (0, 0, 100 x 100) of a 150 x
            // 100 cover; fitting to the clipped size would show a different crop.
            const QRect visible = monitor & canvas.rect();
            const QImage expected =
                x11test::expectedCover(picture, monitor.size(), depth).copy(visible.translated(-monitor.topLeft()));
            EXPECT_LT(x11test::blockDifference(shown.copy(visible), expected), 6.0) << "monitor at " << monitor.x()
                                                                                    << "," << monitor.y();
            // What remains after all monitors are taken away is the area that must be black; it is
            // empty when they fill the canvas.
            black -= monitor;
        }
        for (const QRect& area : black) {
            // QRect's bottom() and right() are the last row and column inside the rectangle, hence
            // the <=.
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    ASSERT_EQ(shown.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
        }
    }
}

TEST(CoverMonitorsTest, ScalingIsSmooth) {
    // A 2 x 2 checkerboard blown up: nearest-pixel scaling shows only black
    // and white, smooth scaling the greys between.
    QImage board(2, 2, QImage::Format_RGB32);
    board.setPixel(0, 0, qRgb(0, 0, 0));
    board.setPixel(1, 1, qRgb(0, 0, 0));
    board.setPixel(1, 0, qRgb(255, 255, 255));
    board.setPixel(0, 1, qRgb(255, 255, 255));
    QImage canvas(QSize(64, 64), QImage::Format_RGB32);
    tapisto::coverMonitors(board, {canvas.rect()}, canvas);
    // Each source pixel spans 32 canvas pixels, so (32, 20) lies just right of the seam between
    // the columns. Nearest-pixel scaling would take source pixel (1, 0) and give 255, while
    // weighing the four neighbours by distance gives about 130, well inside both bounds.
    const QRgb middle = canvas.pixel(32, 20);
    EXPECT_GT(qRed(middle), 40);
    EXPECT_LT(qRed(middle), 215);
}

TEST(CoverMonitorsTest, APictureOfTheMonitorsSizeIsCopiedExactly) {
    const QImage picture = testPicture({257, 129});
    // The monitor starts 64 columns in, so a copy placed at the canvas origin would not match. The
    // columns to its left are not compared.
    QImage canvas(QSize(257 + 64, 129), QImage::Format_RGB32);
    tapisto::coverMonitors(picture, {QRect(64, 0, 257, 129)}, canvas);
    // Compared pixel for pixel without a tolerance, unlike the scaled cases, so a resampling pass
    // that alters even one pixel fails.
    EXPECT_EQ(canvas.copy(64, 0, 257, 129), picture);
}

}  // namespace
