// SPDX-License-Identifier: MIT
#include "app/linux/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace tapisto {

namespace {

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

}  // namespace

std::optional<int> handleCommandLine(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("tapisto"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAPISTO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(TAPISTO_APP_ID));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Puts a bitmap picked at random from one folder on the desktop, at start-up\n"
        "or every N minutes. Everything else is set in the program's window."));
    // Qt's options are single-dash words (-platform xcb), not bundled letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Our own -h and -v: addHelpOption() would also take --help-all, which
    // is about Qt's options.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit."));
    parser.addOption(help);
    parser.addOption(version);

    // What QGuiApplication and QApplication take off the command line.
    const char* const withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                     "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                     "display", "geometry", "style", "stylesheet"};
    const char* const flags[] = {"reverse", "widgetcount"};
    for (const char* name : withValue) {
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char* name : flags) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }

    // Without an application object Qt cannot name the program in its usage line.
    const QString usage = QStringLiteral("Usage: tapisto [options]\n") + parser.helpText().section('\n', 1);
    if (!parser.parse(arguments)) {
        print(stderr, QStringLiteral("tapisto: %1\n%2").arg(parser.errorText(), usage));
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr, QStringLiteral("tapisto: unexpected argument '%1'\n%2")
                          .arg(parser.positionalArguments().first(), usage));
        return 2;
    }
    if (parser.isSet(help)) {
        print(stdout, usage);
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("tapisto %1\n").arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    return std::nullopt;
}

}  // namespace tapisto
