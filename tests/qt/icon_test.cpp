// SPDX-License-Identifier: MIT
// The icon theme files an install ships show the window icon's picture at
// every size: the same colour in each part of it.

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <cstdlib>

#include "platform/qt/program_icon.h"

namespace {

// A point well inside each part of the picture, on its 32 x 32 grid.
const struct Part {
    const char* name;
    // Kept as fractions so that they scale: the sun's 22.5 becomes 22.5 * 16 / 32 = 11.25, pixel
    // 11, in the 16 pixel icon and pixel 180 in the 256 pixel one.
    double x, y;
} kParts[] = {
    {"frame", 1, 1}, {"sky", 7, 6}, {"land", 16, 25}, {"sun", 22.5, 9.5}, {"hill", 12, 17},
};

QImage windowIcon() { return tapisto::programIcon().pixmap(32, 32).toImage(); }

bool closeTo(QColor a, QColor b)
{
    // Allows a difference of 8 in each channel. The alpha test applies to b alone, so the order of
    // arguments matters: the installed picture goes second and must be opaque there.
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
           && std::abs(a.blue() - b.blue()) <= 8 && b.alpha() == 255;
}

TEST(InstalledIcons, EachSizeShowsTheWindowIconsColours)
{
    const QImage icon = windowIcon();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    for (int size : {16, 22, 32, 48, 64, 128, 256}) {
        const QImage png(QStringLiteral(TAPISTO_ICON_DIR "/%1.png").arg(size));
        // A file that is missing or cannot be read gives a null image of size 0 x 0, so it fails
        // here, before any pixel is read.
        ASSERT_EQ(png.size(), QSize(size, size)) << size;
        for (const Part& part : kParts) {
            const QColor want = icon.pixelColor(int(part.x), int(part.y));
            const QColor got = png.pixelColor(int(part.x * size / 32), int(part.y * size / 32));
            EXPECT_TRUE(closeTo(want, got)) << size << " px, " << part.name << ": " << got.name().toStdString()
                                         << " for " << want.name().toStdString();
        }
    }
}

TEST(InstalledIcons, TheSvgFillsWithTheWindowIconsColours)
{
    QFile file(QStringLiteral(TAPISTO_ICON_DIR "/tapisto.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(file.readAll());
    EXPECT_EQ(svg, tapisto::programIconSvg());
    EXPECT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 32 32\"")));

    QSet<QString> fills;
    // QColor::name() also writes "#" and six lowercase hex digits, so the captured text can be
    // compared with it directly.
    const QRegularExpression fill(QStringLiteral("fill=\"(#[0-9a-f]{6})\""));
    for (auto m = fill.globalMatch(svg); m.hasNext();)
        fills.insert(m.next().captured(1));
    QSet<QString> parts;
    const QImage icon = windowIcon();
    for (const Part& part : kParts)
        parts.insert(icon.pixelColor(int(part.x), int(part.y)).name());
    // Equal sets check both directions: a fill that no sample point shows fails, and so does a
    // sampled colour that the SVG lacks. A colour used twice counts once.
    EXPECT_EQ(fills, parts);
}

}  // namespace
