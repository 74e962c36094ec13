// SPDX-License-Identifier: MIT
// Writes the sample wallpapers that ship next to the program, so a first run
// (which uses the program's own folder) has something to show.

#include <cstdio>

#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples OUTPUT_DIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    struct Sample {
        const char* name;
        QColor from, to;
        double angle;
    };
    const Sample samples[] = {
        {"Tapisto-dawn.bmp", QColor(255, 140, 90), QColor(60, 30, 120), 0},
        {"Tapisto-sea.bmp", QColor(0, 128, 128), QColor(10, 20, 60), 1},
        {"Tapisto-meadow.bmp", QColor(180, 220, 90), QColor(20, 90, 40), 2},
        {"Tapisto-dusk.bmp", QColor(250, 210, 120), QColor(120, 20, 60), 3},
    };
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const Sample& s : samples) {
        QImage image(1920, 1080, QImage::Format_RGB32);
        QPainter painter(&image);
        const QPointF ends[4][2] = {
            {{0, 0}, {1920, 1080}}, {{0, 1080}, {1920, 0}}, {{0, 0}, {0, 1080}}, {{0, 0}, {1920, 0}}};
        QLinearGradient gradient(ends[int(s.angle)][0], ends[int(s.angle)][1]);
        gradient.setColorAt(0, s.from);
        gradient.setColorAt(1, s.to);
        painter.fillRect(image.rect(), gradient);
        // The upright face of fonts-dejavu-core (a Build-Depends), slanted
        // here: an italic face would come from whatever fonts the build
        // machine happens to have, and the samples must not depend on it.
        QFont font("DejaVu Serif");
        font.setPixelSize(160);
        if (QFontInfo(font).family() != "DejaVu Serif") {
            std::fprintf(stderr, "make_samples: no DejaVu Serif font (fonts-dejavu-core)\n");
            return 1;
        }
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255, 200));
        const QPointF centre = QRectF(image.rect()).center();
        painter.translate(centre);
        painter.shear(-0.2, 0);
        painter.translate(-centre);
        painter.drawText(image.rect(), Qt::AlignCenter, "Tapisto");
        painter.end();
        // Format_RGB32 is written as a 24-bit BMP.
        if (!image.save(out.filePath(s.name), "BMP")) {
            std::fprintf(stderr, "make_samples: cannot write %s\n", qPrintable(out.filePath(s.name)));
            return 1;
        }
    }
    return 0;
}
