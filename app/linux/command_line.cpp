// SPDX-License-Identifier: MIT
#include "app/linux/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tapisto {

namespace {

// False when the text could not be written (a closed or full stdout).
bool print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    const bool written = std::fputs(bytes.constData(), stream) >= 0;
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

struct Options {
    QCommandLineParser parser;
    // Our own -h and -v: addHelpOption() would also take --help-all, which
    // is about Qt's options.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Print this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Print the version and exit.")};
    QString usage;

    Options()
    {
        parser.setApplicationDescription(QStringLiteral(
            "Puts a bitmap picked at random from one folder on the desktop, at start-up\n"
            "or every N minutes. Everything else is set in the program's window.\n"
            "Qt's own options (-platform, -display, -name, ...) are passed on to Qt."));
        // Qt's options are single-dash words (-platform xcb), not bundled letters.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
        // Without an application object Qt cannot name the program in its usage line.
        usage = QStringLiteral("Usage: tapisto [options]\n") + parser.helpText().section('\n', 1);
    }
};

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int printed(std::FILE* stream, const QString& text)
{
    if (print(stream, text))
        return 0;
    const int error = errno;
    std::fprintf(stderr, "tapisto: write error: %s\n", std::strerror(error));
    return 1;
}

}  // namespace

std::optional<int> handleCommandLine(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("tapisto"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAPISTO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(TAPISTO_APP_ID));

    // Unknown options may be Qt's: they are judged after QApplication.
    Options o;
    o.parser.parse(argumentsOf(argc, argv));
    if (o.parser.isSet(o.help))
        return printed(stdout, o.usage);
    if (o.parser.isSet(o.version))
        return printed(stdout, QStringLiteral("tapisto %1\n").arg(QCoreApplication::applicationVersion()));
    return std::nullopt;
}

std::optional<int> checkArguments(int argc, char** argv)
{
    const QStringList arguments = argumentsOf(argc, argv);
    // The first that is left, as it was typed.
    for (const QString& a : arguments.mid(1)) {
        if (a == QLatin1String("--"))
            continue;
        const Options o;
        const bool option = a.startsWith('-') && a.size() > 1;
        const QString what = option ? QStringLiteral("unknown option") : QStringLiteral("unexpected argument");
        print(stderr, QStringLiteral("tapisto: %1 '%2'\n%3").arg(what, a, o.usage));
        return 2;
    }
    return std::nullopt;
}

}  // namespace tapisto
