// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

namespace tapisto {

class Form1;
struct Module1;
struct Platform;

// The ways the program is ended from outside its window, each as a close
// from outside (the caption step, the save, the end at once): SIGTERM,
// SIGHUP and SIGINT; the display connection breaking. The session manager's
// request to save (before a logout) saves without ending.
class OutsideClose {
public:
    OutsideClose(Form1& form, Module1& m, Platform& p);
    ~OutsideClose();

    // From the end of the start-up on: a signal that came before waits until
    // then, and the start-up's own fatal ends stay unsaved.
    void arm();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace tapisto
