// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace tapisto {

// The program's own 32 x 32 icon in the 16 classic colours: a teal picture
// frame holding a small landscape (the picture of program_icon_picture.h).
QIcon programIcon();

// The same picture for the icon theme files an install ships: `size` x
// `size` pixels with smoothed edges, and as SVG text on the 32 x 32 grid.
QImage programIconImage(int size);
QString programIconSvg();

}  // namespace tapisto
