#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;

namespace tapisto {

// One running program per user and display. The first start holds a lock
// file and listens on a local socket, both in the user's runtime folder
// ($XDG_RUNTIME_DIR) and named after the display; a later start finds the
// lock taken, tells the first to come to the front, and goes. A lock left by
// a process that is gone is taken over.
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
    // A later start asked this one to come to the front.
    void raiseRequested();

private:
    void tellTheFirst(const QString& socketPath);

    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

}  // namespace tapisto
