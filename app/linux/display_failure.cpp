// SPDX-License-Identifier: MIT
#include "app/linux/display_failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace tapisto {

namespace {

// Queues Qt's messages while the window system starts, then replays them in order to the handler
// that was there before. A fatal message cuts this short: either it becomes one line on stderr and
// status 1, or the whole queue is replayed at once. The queue and the earlier handler are
// file-wide because a Qt message handler is a plain function, so only one guard may live at a
// time.
struct Held {
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
    QString text;
};

QtMessageHandler previous = nullptr;
QList<Held> held;

void passOn(QtMessageHandler to, const Held& m)
{
    const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(), m.category.constData());
    to(m.type, context, m.text);
}

// The displays the plugins said they could not open, as they named them.
QStringList displaysTried()
{
    QStringList tried;
    for (const Held& m : held) {
        if (m.category.startsWith("qt.qpa.xcb")) {
            static const QString xcb = QStringLiteral("could not connect to display");
            if (m.text.startsWith(xcb))
                tried << m.text.mid(xcb.size()).trimmed();
        } else if (m.text.contains(QLatin1String("wl_display"))) {
            // The name comes from the environment, not the message; wayland-0 stands in when the
            // variable is unset.
            tried << qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        }
    }
    return tried;
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The context only carries pointers, so its strings are copied to outlive this call.
    held.append({type, QByteArray(context.category), QByteArray(context.file), QByteArray(context.function),
                 context.line, text});
    if (type != QtFatalMsg)
        return;
    QStringList tried = displaysTried();
    if (tried.isEmpty()) {
        // Not a display that is missing: Qt says what it is, and aborts.
        qInstallMessageHandler(previous);
        for (const Held& m : std::as_const(held))
            passOn(previous, m);
        return;
    }
    // Done after the empty check, so a nameless display still counts as one: "", ":1", ":1" prints
    // :1 once, and "" alone prints no name.
    tried.removeAll(QString());
    tried.removeDuplicates();
    const QByteArray line = "tapisto: cannot open display"
                            + (tried.isEmpty() ? QByteArray() : " " + tried.join(QLatin1String(", ")).toLocal8Bit())
                            + "\n";
    // _exit() skips the stdio flush.
    std::fflush(stdout);
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
    // Half a QApplication stands: nothing of it may run on the way out.
    ::_exit(1);
}

}  // namespace

DisplayFailure::DisplayFailure()
{
    previous = qInstallMessageHandler(handle);
}

void DisplayFailure::end()
{
    // Null after the first end(), so the destructor's later call does nothing.
    if (!previous)
        return;
    const QtMessageHandler restored = std::exchange(previous, nullptr);
    qInstallMessageHandler(restored);
    const QList<Held> messages = std::exchange(held, {});
    for (const Held& m : messages)
        passOn(restored, m);
}

}  // namespace tapisto
