// SPDX-License-Identifier: MIT
// Writes the icon theme files an install ships, from the same picture as the
// window icon: <size>.png for each size given, and tapisto.svg.

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include "platform/qt/program_icon.h"

// Needs an output folder and at least one size, and writes the PNG files in argument order before
// the SVG. It stops at the first failure, leaving earlier files in place, and returns 2 for bad
// arguments, 1 for a file it cannot write and 0 on success.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIR SIZE...\n");
        return 2;
    }
    // Qt picks its platform plugin while constructing QGuiApplication, so this must be set before;
    // it lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));

    for (int i = 2; i < argc; ++i) {
        // atoi gives 0 for text without a leading number, which the next check rejects.
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "make_icons: bad size %s\n", argv[i]);
            return 2;
        }
        const QImage image = tapisto::programIconImage(size);
        const QString file = out.filePath(QStringLiteral("%1.png").arg(size));
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }

    QFile svg(out.filePath(QStringLiteral("tapisto.svg")));
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || svg.write(tapisto::programIconSvg().toUtf8()) < 0) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    return 0;
}
