// SPDX-License-Identifier: MIT
#include "program_icon.h"

#include <QColor>
#include <QPixmap>
#include <QStringList>

#include "platform/toolkit/program_icon_picture.h"

namespace tapisto {

namespace {

// Turns one shared description of the icon, its shapes and palette, into three forms: SVG text, a
// smoothed image of a chosen size, and the window icon on the plain grid. The SVG is written from
// the shapes themselves, while the two images are copied from pixels the icon namespace has
// already worked out.
QRgb rgbOf(const icon::Rgb& c) { return qRgb(c.r, c.g, c.b); }

}  // namespace

QString programIconSvg()
{
    QString svg = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n");
    // SVG paints later elements over earlier ones, so the order of kShapes decides what lies on
    // top.
    for (const icon::Shape& s : icon::kShapes) {
        const QString fill = QColor(rgbOf(icon::kPalette[s.ink])).name();
        switch (s.kind) {
        case icon::Shape::Kind::Rect:
            svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                       .arg(s.x).arg(s.y).arg(s.width).arg(s.height).arg(fill);
            break;
        case icon::Shape::Kind::Ellipse:
            // Shapes store a corner and a size, SVG wants a centre and radii: x 4 and width 6 give
            // cx 7 and rx 3.
            svg += QStringLiteral("  <ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"%5\"/>\n")
                       .arg(s.x + s.width / 2.0).arg(s.y + s.height / 2.0)
                       .arg(s.width / 2.0).arg(s.height / 2.0).arg(fill);
            break;
        case icon::Shape::Kind::Triangle: {
            QStringList points;
            for (const icon::Point& pt : s.corners)
                points << QStringLiteral("%1,%2").arg(pt.x).arg(pt.y);
            svg += QStringLiteral("  <polygon points=\"%1\" fill=\"%2\"/>\n").arg(points.join(' '), fill);
            break;
        }
        }
    }
    return svg + QStringLiteral("</svg>\n");
}

QImage programIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    const std::vector<icon::Rgb> pixels = icon::smoothPixels(size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, rgbOf(pixels[size_t(y) * size_t(size) + size_t(x)]));
    return image;
}

QIcon programIcon()
{
    QImage image(icon::kGrid, icon::kGrid, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const icon::Rgb& c : icon::kPalette)
        colours.push_back(rgbOf(c));
    // In an Indexed8 image setPixel() takes a colour table index, so the table must be in place
    // first and keep the order of kPalette.
    image.setColorTable(colours);
    const std::vector<uint8_t> pixels = icon::indexPixels(icon::kGrid);
    for (int y = 0; y < icon::kGrid; ++y)
        for (int x = 0; x < icon::kGrid; ++x)
            image.setPixel(x, y, pixels[size_t(y) * icon::kGrid + size_t(x)]);
    // QPixmap needs the application object to exist; the QImage and SVG forms do not use it.
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace tapisto
