// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QString>

class QPainter;

namespace tapisto {

// The program's own 32 x 32 icon in the 16 classic colours: a teal picture
// frame holding a small landscape.
QIcon programIcon();

// The same picture on a 32 x 32 grid: painted (scale the painter for other
// sizes) and as SVG text, for the icon theme files an install ships.
void paintProgramIcon(QPainter& painter);
QString programIconSvg();

}  // namespace tapisto
