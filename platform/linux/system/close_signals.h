// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QSocketNotifier;

namespace tapisto {

// SIGTERM, SIGHUP and SIGINT (a logout, `systemctl --user stop`, a closed
// terminal, Ctrl+C) as an event of the event loop: the handler only writes a
// byte to a pipe, and received() is emitted when the loop reads it.
//
// The handlers are installed on construction, so a signal that comes early
// waits in the pipe; received() is only emitted once enabled.
class CloseSignals : public QObject {
    Q_OBJECT
public:
    explicit CloseSignals(QObject* parent = nullptr);
    ~CloseSignals() override;

    void setEnabled(bool enabled);

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tapisto
