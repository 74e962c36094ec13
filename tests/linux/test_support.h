// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QFile>

#include <functional>
#include <optional>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/common/numbered_error.h"

namespace tapisto::test {

// The one QApplication of a test program (gtest_main owns main()).
inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "tapisto_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals made after it (the input devices a
    // native window registers) would be gone before its destructor ran at
    // exit, and it would crash there. The program's application lives in
    // main() and ends before them.
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// Runs `body` in a child process to which file permissions apply: root
// bypasses them, so as root the child becomes "nobody" first. Gives the
// child's exit code, or nothing when the child could not drop root.
inline std::optional<int> runRestricted(const std::function<int()>& body)
{
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0) {
            const passwd* pw = getpwnam("nobody");
            const uid_t uid = pw ? pw->pw_uid : 65534;
            const gid_t gid = pw ? pw->pw_gid : 65534;
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                _exit(255);
        }
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    if (WEXITSTATUS(status) == 255)
        return std::nullopt;
    return WEXITSTATUS(status);
}

inline std::string encoded(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The number of the NumberedError that `f` raises, or 0.
inline int errorNumberOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const NumberedError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace tapisto::test
