// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>

#include "platform/qt/gauge_panel.h"

using tapisto::QtGaugePanel;

namespace {

// How many pixels of the middle row are in `colour`.
int filledPixels(QtGaugePanel& gauge, QColor colour)
{
    // The image has the widget's own size, so one pixel column is one step of the gauge, and the
    // format has no alpha to upset the exact colour comparison.
    QImage image(gauge.size(), QImage::Format_RGB32);
    gauge.render(&image);
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += QColor(image.pixel(x, image.height() / 2)) == colour;
    return n;
}

}  // namespace

TEST(QtGaugePanel, DrawsTheShareInTheFillColour)
{
    QtGaugePanel gauge;
    gauge.resize(152, 10);  // 150 pixels inside the bevel
    // The expected widths are shares of 150: 94 percent is 141, 40 percent is 60 and 4 percent is
    // 6. The bgr values hold blue in the high byte, so 0x00FF0000 is blue and 0x000000FF is red.
    const struct {
        int percent;
        uint32_t bgr;
        QColor colour;
        int pixels;
    } cases[] = {
        {100, 0x00FF0000, Qt::blue, 150},
        {94, 0x00FF0000, Qt::blue, 141},
        {40, 0x0000FFFF, Qt::yellow, 60},
        {4, 0x000000FF, Qt::red, 6},
        {0, 0x000000FF, Qt::red, 0},
        {150, 0x00FF0000, Qt::blue, 150},  // held to 0..100
        {-5, 0x00FF0000, Qt::blue, 0},
    };
    for (const auto& c : cases) {
        gauge.setFillPercent(c.percent);
        gauge.setFillColor(c.bgr);
        EXPECT_EQ(filledPixels(gauge, c.colour), c.pixels) << c.percent;
    }
}
