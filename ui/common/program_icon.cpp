#include "program_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace tapisto {

QIcon programIcon()
{
    QImage image(32, 32, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 32, 32, QColor(0, 128, 128));     // teal frame
    p.fillRect(3, 3, 26, 26, QColor(0, 0, 128));       // navy sky
    p.fillRect(3, 20, 26, 9, QColor(0, 128, 0));       // green land
    p.setBrush(QColor(255, 255, 0));                   // yellow sun
    p.setPen(Qt::NoPen);
    p.drawEllipse(19, 6, 7, 7);
    p.setBrush(QColor(128, 128, 128));                 // grey hill
    p.drawPolygon(QPolygon({{4, 20}, {12, 11}, {20, 20}}));
    p.end();
    // Quantised to the 16-colour palette the icon is drawn in.
    return QIcon(QPixmap::fromImage(image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)));
}

}  // namespace tapisto
