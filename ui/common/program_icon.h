#pragma once

#include <QIcon>

namespace tapisto {

// The program's own 32 x 32 icon in the 16 classic colours: a teal picture
// frame holding a small landscape.
QIcon programIcon();

}  // namespace tapisto
