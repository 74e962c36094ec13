// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace tapisto {

// One running program per user and display. The first start holds a lock
// (flock) on a file and listens on a Unix-domain socket, both in the user's
// runtime folder ($XDG_RUNTIME_DIR; without one, "tapisto" in the user's
// cache folder) and named after the display; a later start finds the file
// locked, tells the first to come to the front (giving up after half a
// second), and goes. The kernel lets go of the lock with the process, so a lock file left
// by a process that is gone is simply taken over.
//
// Off a real display (the offscreen platform) there is nothing to share and
// every start is the first.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // True for the first start, which then listens; false when another one
    // runs, after it has been told to come to the front.
    bool claim();

    // The name of the display as the lock and the socket are named after it
    // ("x11-1" for :1.0, "wayland-wayland-0"), empty off a real display.
    static QString displayKey();

signals:
    // A later start asked this one to come to the front, with the
    // activation token it was started with (XDG_ACTIVATION_TOKEN), if any.
    // Requests that come faster than one per 100 ms are merged into one,
    // with the latest token given.
    void raiseRequested(const QString& activationToken);

private:
    void listen(const QByteArray& socketPath);
    void acceptAll();
    void requestRaise(const QString& activationToken);
    void raiseNow();

    int lockFd_ = -1;
    int serverFd_ = -1;
    QSocketNotifier* accepting_ = nullptr;
    int requests_ = 0;  // connections being heard
    bool waitingForDescriptors_ = false;
    QElapsedTimer sinceRaise_;
    QTimer mergedRaise_;  // the raise that the requests since the last one share
    QString pendingToken_;
};

}  // namespace tapisto
