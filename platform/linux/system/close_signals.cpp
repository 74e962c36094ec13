// SPDX-License-Identifier: MIT
#include "platform/linux/system/close_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace tapisto {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

int pipeFds[2] = {-1, -1};

extern "C" void onCloseSignal(int signalNumber)
{
    // Only async-signal-safe calls here; errno belongs to the code we broke into.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

}  // namespace

CloseSignals::CloseSignals(QObject* parent) : QObject(parent)
{
    if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // the signals keep their default: the process ends unsaved
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &CloseSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

CloseSignals::~CloseSignals()
{
    if (!notifier_)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

void CloseSignals::setEnabled(bool enabled)
{
    if (notifier_)
        notifier_->setEnabled(enabled);
}

void CloseSignals::readPipe()
{
    unsigned char bytes[16];
    const ssize_t n = ::read(pipeFds[0], bytes, sizeof bytes);
    // One close is enough; the rest of a burst only repeats it.
    if (n > 0)
        emit received(bytes[0]);
}

}  // namespace tapisto
