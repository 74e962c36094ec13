// SPDX-License-Identifier: MIT
#pragma once

class QObject;
class QString;

namespace tapisto {

// What assistive technology sees of the controls Qt has no reading for: the
// gauge as a progress bar with its fill percentage as the value (the marks
// over it are decoration), the picture box's printed text as its text.
// Installed once, before the first window is shown.
void installAccessibleInterfaces();

// Tells assistive technology that the drive box's entry, the gauge's value or the picture box's text
// has changed.
void announceValueChange(QObject* gauge, int percent);
void announceValueChange(QObject* drives, const QString& entry);
void announceTextChange(QObject* picture, const QString& before, const QString& after);

}  // namespace tapisto
