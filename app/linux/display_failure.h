// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

// While it lives, a display that Qt's window system plugin cannot open ends
// the program with one line, "tapisto: cannot open display NAME", and
// status 1, instead of Qt's abort with its advice to reinstall. Qt's other
// messages of that time are held back and passed on when it ends, and any
// other fatal start-up failure is reported as Qt reports it.
class DisplayFailure {
public:
    DisplayFailure();
    ~DisplayFailure() { end(); }
    // The window system is open: Qt's messages go their usual way again.
    void end();
    DisplayFailure(const DisplayFailure&) = delete;
    DisplayFailure& operator=(const DisplayFailure&) = delete;
};

}  // namespace tapisto
