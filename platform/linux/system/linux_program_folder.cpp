// SPDX-License-Identifier: MIT
#include "platform/linux/system/linux_program_folder.h"

#include <QCoreApplication>
#include <QFile>

#include <climits>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace tapisto {

namespace {

// Finds the program's folder in two steps: the executable's folder comes from Qt once an
// application object exists, otherwise from /proc/self/exe, and is then swapped for the installed
// wallpapers folder where there is one. An empty string means the executable could not be located.
std::string executableFolder()
{
    if (QCoreApplication::instance())
        return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();

    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    // readlink cuts a long path silently, so a completely filled buffer counts as a failure.
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf))
        return {};
    std::string exe(buf, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

}  // namespace

std::string LinuxProgramFolder::forExecutableFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path exe(folder);
    if (exe.filename() != "bin")
        return folder;
    const fs::path wallpapers = exe.parent_path() / "share" / "tapisto" / "wallpapers";
    std::error_code ec;
    // With the error code a failed check gives false instead of throwing, and the folder stays as
    // given.
    return fs::is_directory(wallpapers, ec) ? wallpapers.string() : folder;
}

std::string LinuxProgramFolder::path()
{
    return forExecutableFolder(executableFolder());
}

}  // namespace tapisto
