// SPDX-License-Identifier: MIT
// A stand-in for the session manager (org.gnome.SessionManager) on the
// session bus: the session is running, and every client that registers is
// let in. The desktops' settings daemons wait for it before they draw.
//
//   fake_session_manager

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>

namespace {

class SessionManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")

public Q_SLOTS:
    bool IsSessionRunning() { return true; }
    QDBusObjectPath RegisterClient(const QString&, const QString&)
    {
        return QDBusObjectPath(QStringLiteral("/org/gnome/SessionManager/Client1"));
    }
};

class Client : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager.ClientPrivate")

public Q_SLOTS:
    void EndSessionResponse(bool, const QString&) {}
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    SessionManager manager;
    Client client;
    if (!bus.registerObject(QStringLiteral("/org/gnome/SessionManager"), &manager, QDBusConnection::ExportAllSlots) ||
        !bus.registerObject(QStringLiteral("/org/gnome/SessionManager/Client1"), &client,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.gnome.SessionManager")))
        return 1;
    return app.exec();
}

#include "fake_session_manager.moc"
