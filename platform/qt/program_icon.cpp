// SPDX-License-Identifier: MIT
#include "program_icon.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QRect>

namespace tapisto {

namespace {

// One drawing for the window icon, the installed PNGs and the SVG.
struct Shape {
    enum Kind { Rect, Ellipse, Polygon } kind;
    QRgb colour;
    QRect box;         // Rect, Ellipse
    QPolygon points;   // Polygon
};

const Shape kShapes[] = {
    {Shape::Rect, qRgb(0, 128, 128), {0, 0, 32, 32}, {}},        // teal frame
    {Shape::Rect, qRgb(0, 0, 128), {3, 3, 26, 26}, {}},          // navy sky
    {Shape::Rect, qRgb(0, 128, 0), {3, 20, 26, 9}, {}},          // green land
    {Shape::Ellipse, qRgb(255, 255, 0), {19, 6, 7, 7}, {}},      // yellow sun
    {Shape::Polygon, qRgb(128, 128, 128), {}, QPolygon({{4, 20}, {12, 11}, {20, 20}})},  // grey hill
};

}  // namespace

void paintProgramIcon(QPainter& p)
{
    p.setPen(Qt::NoPen);
    for (const Shape& s : kShapes) {
        p.setBrush(QColor(s.colour));
        switch (s.kind) {
        case Shape::Rect: p.fillRect(s.box, QColor(s.colour)); break;
        case Shape::Ellipse: p.drawEllipse(s.box); break;
        case Shape::Polygon: p.drawPolygon(s.points); break;
        }
    }
}

QString programIconSvg()
{
    QString svg = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n");
    for (const Shape& s : kShapes) {
        const QString fill = QColor(s.colour).name();
        switch (s.kind) {
        case Shape::Rect:
            svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                       .arg(s.box.x()).arg(s.box.y()).arg(s.box.width()).arg(s.box.height()).arg(fill);
            break;
        case Shape::Ellipse:
            svg += QStringLiteral("  <ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"%5\"/>\n")
                       .arg(s.box.x() + s.box.width() / 2.0).arg(s.box.y() + s.box.height() / 2.0)
                       .arg(s.box.width() / 2.0).arg(s.box.height() / 2.0).arg(fill);
            break;
        case Shape::Polygon: {
            QStringList points;
            for (const QPoint& pt : s.points)
                points << QStringLiteral("%1,%2").arg(pt.x()).arg(pt.y());
            svg += QStringLiteral("  <polygon points=\"%1\" fill=\"%2\"/>\n").arg(points.join(' '), fill);
            break;
        }
        }
    }
    return svg + QStringLiteral("</svg>\n");
}

QIcon programIcon()
{
    QImage image(32, 32, QImage::Format_RGB32);
    QPainter p(&image);
    paintProgramIcon(p);
    p.end();
    // Quantised to the 16-colour palette the icon is drawn in.
    return QIcon(QPixmap::fromImage(image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)));
}

}  // namespace tapisto
