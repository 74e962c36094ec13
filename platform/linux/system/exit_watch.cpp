// SPDX-License-Identifier: MIT
#include "platform/linux/system/exit_watch.h"

#include <cstdlib>
#include <utility>

namespace tapisto {
namespace {

// Runs a callback at normal process exit, unless the ExitWatch that holds it is destroyed first.
std::function<void()>* current = nullptr;

extern "C" void runExitWatch()
{
    // Cleared before the call, so the callback runs at most once.
    if (std::function<void()>* f = std::exchange(current, nullptr))
        (*f)();
}

}  // namespace

ExitWatch::ExitWatch(std::function<void()> onExit)
{
    static bool registered = false;
    if (!registered)
        registered = std::atexit(runExitWatch) == 0;
    // A newer watch replaces the earlier callback.
    delete std::exchange(current, new std::function<void()>(std::move(onExit)));
}

ExitWatch::~ExitWatch() { delete std::exchange(current, nullptr); }

}  // namespace tapisto
