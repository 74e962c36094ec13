#include "platform/linux/system/single_instance.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tapisto {
namespace {

constexpr int kConnectTimeoutMs = 500;
const QByteArray kRaise = "raise\n";

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::displayKey()
{
    const QString platform = QGuiApplication::platformName();
    QString display;
    if (platform == QLatin1String("xcb")) {
        // ":1", ":1.0" and "unix:1" are one display; the screen is not part of it.
        display = qEnvironmentVariable("DISPLAY");
        const qsizetype colon = display.lastIndexOf(':');
        if (colon < 0)
            return {};
        QString host = display.left(colon);
        if (host == QLatin1String("unix") || host == QLatin1String("localhost"))
            host.clear();
        QString number = display.mid(colon + 1);
        number = number.left(number.indexOf('.') < 0 ? number.size() : number.indexOf('.'));
        display = QStringLiteral("x11-") + (host.isEmpty() ? QString() : host + '-') + number;
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        display = QStringLiteral("wayland-") + qEnvironmentVariable("WAYLAND_DISPLAY", "wayland-0");
    } else {
        return {};
    }
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return display;
}

bool SingleInstance::claim()
{
    const QString key = displayKey();
    if (key.isEmpty())
        return true;
    // Per user: the runtime folder is the user's own (mode 0700).
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return true;  // nowhere to meet: run rather than refuse to start
    const QString base = QDir(folder).filePath(QStringLiteral("tapisto-") + key);
    lock_ = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Only a lock whose process is gone is stale, however old it is.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            lock_.reset();
            tellTheFirst(base + QStringLiteral(".socket"));
            return false;
        }
        lock_.reset();  // the folder cannot take the lock: run alone
        return true;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(base + QStringLiteral(".socket"));  // a dead first's
    if (!server_->listen(base + QStringLiteral(".socket")))
        return true;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains(kRaise.trimmed()))
                    emit raiseRequested();
            });
        }
    });
    return true;
}

void SingleInstance::tellTheFirst(const QString& socketPath)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return;  // the first is still starting: it is in front anyway
    socket.write(kRaise);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
}

}  // namespace tapisto
