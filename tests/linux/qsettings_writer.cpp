// SPDX-License-Identifier: MIT
// Another program saving the settings file with QSettings, for the tests of
// two writers at once. Usage: qsettings_writer FILE KEY VALUE
// With SLOW_FLOCK_MS set, every flock() first waits that long: QLockFile has
// then created its lock file but does not hold it yet, the moment another
// writer must not take for a stale lock.
#include <QCoreApplication>
#include <QSettings>

#include <cstdlib>

#include <dlfcn.h>
#include <sys/file.h>
#include <unistd.h>

extern "C" int flock(int fd, int operation)
{
    using Flock = int (*)(int, int);
    static const Flock real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    if (const char* ms = std::getenv("SLOW_FLOCK_MS"); ms && (operation & LOCK_EX))
        ::usleep(useconds_t(std::atoi(ms)) * 1000);
    return real(fd, operation);
}

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QSettings settings(QString::fromLocal8Bit(argv[1]), QSettings::IniFormat);
    settings.setValue(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : 1;
}
