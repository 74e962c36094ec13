// SPDX-License-Identifier: MIT
// A stand-in desktop service on the session bus: it owns NAME and answers
// Plasma's evaluateScript by noting the script in RECORD, or, as MODE says
// at each call, with Plasma's refusal. In mode "hang" it owns the name and
// never answers anything, like a service that froze.
//
//   fake_dbus_service NAME RECORD MODE_FILE

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QObject>

#include <cstdio>

#include <unistd.h>

namespace {

QByteArray mode(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("record");
}

class PlasmaShell : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.PlasmaShell")

public:
    PlasmaShell(QString record, QString modeFile) : record_(std::move(record)), modeFile_(std::move(modeFile)) {}

public Q_SLOTS:
    QString evaluateScript(const QString& script)
    {
        if (mode(modeFile_) == "refuse") {
            sendErrorReply(QStringLiteral("org.kde.plasmashell.Error"),
                           QStringLiteral("Scripting is locked down"));
            return {};
        }
        QFile f(record_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(script.toUtf8());
        return {};
    }

private:
    QString record_;
    QString modeFile_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: fake_dbus_service NAME RECORD MODE_FILE\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    QDBusConnection bus = QDBusConnection::sessionBus();
    PlasmaShell shell(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const bool hang = mode(QString::fromLocal8Bit(argv[3])) == "hang";
    if (!hang &&
        !bus.registerObject(QStringLiteral("/PlasmaShell"), &shell, QDBusConnection::ExportAllSlots))
        return 1;
    if (!bus.registerService(name))
        return 1;
    if (hang) {
        for (;;)
            ::pause();  // the bus keeps every call waiting for an answer
    }
    return app.exec();
}

#include "fake_dbus_service.moc"
