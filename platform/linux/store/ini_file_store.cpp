// SPDX-License-Identifier: MIT
#include "platform/linux/store/ini_file_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tapisto {

namespace {

// A live owner holds the lock for the few milliseconds a save takes.
constexpr int kLockWaitMs = 2000;

// What follows the file's name in the copy a save writes first.
constexpr const char kCopyMark[] = ".tapisto-";

QString fromUtf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The file's bytes; nothing when it is there but cannot be read.
std::optional<std::string> contentOf(const QString& file)
{
    QFile f(file);
    if (!f.exists())
        return std::string();
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.toStdString();
}

}  // namespace

IniFileStore::IniFileStore() = default;

IniFileStore::IniFileStore(std::string folder)
    : folder_(QFile::decodeName(QByteArray::fromStdString(folder)))
{
}

QString IniFileStore::fileName(std::string_view application)
{
    auto it = fileNames_.find(application);
    if (it != fileNames_.end())
        return it->second;
    // QSettings' user scope for an organisation without application name:
    // <config folder>/<application>.ini.
    const QString folder = folder_ ? *folder_
                                   : QStandardPaths::writableLocation(
                                         QStandardPaths::GenericConfigLocation);
    const QString name = folder + QLatin1Char('/') + fromUtf8(application) + QStringLiteral(".ini");
    return fileNames_.emplace(std::string(application), name).first->second;
}

std::string IniFileStore::read(std::string_view application, std::string_view section,
                                  std::string_view key, std::string_view fallback)
{
    if (auto app = pending_.find(application); app != pending_.end()) {
        for (const ini::Setting& s : app->second) {
            if (s.section == section && s.key == key)
                return s.text;
        }
    }
    const std::optional<std::string> content = contentOf(fileName(application));
    if (!content)
        return std::string(fallback);
    return ini::value(*content, section, key).value_or(std::string(fallback));
}

void IniFileStore::write(std::string_view application, std::string_view section,
                            std::string_view key, std::string_view text)
{
    auto app = pending_.find(application);
    if (app == pending_.end())
        app = pending_.emplace(std::string(application), std::vector<ini::Setting>{}).first;
    for (ini::Setting& s : app->second) {
        if (s.section == section && s.key == key) {
            s.text = std::string(text);
            return;
        }
    }
    app->second.push_back({std::string(section), std::string(key), std::string(text)});
}

bool IniFileStore::flush()
{
    bool ok = true;
    for (auto app = pending_.begin(); app != pending_.end();) {
        if (save(fileName(app->first), app->second)) {
            app = pending_.erase(app);
        } else {
            ok = false;
            ++app;
        }
    }
    return ok;
}

bool IniFileStore::save(const QString& file, const std::vector<ini::Setting>& values)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    const QString lockName = file + QStringLiteral(".lock");
    removeStaleLock(lockName);
    QLockFile lock(lockName);
    if (!lock.tryLock(kLockWaitMs))
        return false;
    removeStaleCopies(file);

    // Read under the lock: another process's save in between is kept.
    const std::optional<std::string> content = contentOf(file);
    if (!content)
        return false;  // rewriting it would lose what it holds
    const std::string updated = ini::withValues(*content, values);

    return replaceWith(file, updated);
}

// The new text goes to a copy that is renamed over the file, so a kill leaves
// the old file or the new one, never a torn one. The copy's name carries our
// own mark: a kill between write and rename leaves it, and the next save must
// tell it from a user's "KWZ.ini.backup".
bool IniFileStore::replaceWith(const QString& file, const std::string& text)
{
    const QByteArray target = QFile::encodeName(file);
    QByteArray copy = QFile::encodeName(file + QLatin1String(kCopyMark)) + "XXXXXX";
    const int fd = ::mkstemp(copy.data());
    if (fd < 0)
        return false;
    // The file keeps its permissions; a new one follows the umask.
    struct stat st {};
    mode_t mode = 0;
    if (::stat(target.constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? size_t(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(copy.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(copy.constData());
    return ok;
}

bool IniFileStore::removeStaleLock(const QString& lockFile)
{
    const QByteArray path = QFile::encodeName(lockFile);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;

    bool removed = false;
    struct stat opened {}, current {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0
        && S_ISREG(opened.st_mode) && ::lstat(path.constData(), &current) == 0
        && opened.st_ino == current.st_ino && opened.st_dev == current.st_dev) {
        // Only the file we looked at: another process may have replaced it.
        removed = ::unlink(path.constData()) == 0;
    }
    ::close(fd);
    return removed;
}

int IniFileStore::removeStaleCopies(const QString& file)
{
    const QFileInfo info(file);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const std::string prefix = QFile::encodeName(info.fileName()).toStdString() + kCopyMark;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix))
            continue;
        bool ours = true;
        for (char c : name.substr(prefix.size()))
            ours = ours && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        struct stat st {};
        if (ours && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace tapisto
