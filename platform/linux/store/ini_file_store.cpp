// SPDX-License-Identifier: MIT
#include "platform/linux/store/ini_file_store.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tapisto {

namespace {

// A live owner holds the lock for the few milliseconds a save takes.
// QLockFile takes over a lock whose owner is gone at once, and one that
// has not changed for 30 s, whoever it names.
constexpr int kLockWaitMs = 2000;

// Takes `lock` within `ms`, looking every 10 to 20 ms. QLockFile's own wait
// doubles its sleep from 100 ms and so looks five times in 2 s: a writer
// that saves again and again frees the lock in gaps it would sleep through.
// The pause varies so that two stores polling at once do not stay in step.
bool lockWithin(QLockFile& lock, int ms)
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        const qint64 pause = std::min<qint64>(QRandomGenerator::global()->bounded(10, 21), deadline.remainingTime());
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max<qint64>(pause, 1)));
    }
}

// What follows the file's name in the copy a save writes first.
constexpr const char kCopyMark[] = ".tapisto-";

// Links followed to the file they name before giving up, as the kernel does.
constexpr int kMaxLinks = 40;

QString fromUtf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string errorText(int error)
{
    return std::strerror(error);
}

std::array<std::int64_t, 7> stampOf(const struct stat& st)
{
    return {std::int64_t(st.st_dev),          std::int64_t(st.st_ino),          std::int64_t(st.st_size),
            std::int64_t(st.st_mtim.tv_sec),  std::int64_t(st.st_mtim.tv_nsec), std::int64_t(st.st_ctim.tv_sec),
            std::int64_t(st.st_ctim.tv_nsec)};
}

// The file's bytes: empty when there is no file, nothing (with why in
// `error`) when something is there that is not a settings file or cannot be
// read. Opened without blocking and only when regular, so a FIFO or a device
// in its place neither hangs the start nor is read.
std::optional<std::string> readSettingsFile(const QByteArray& path, struct stat& st, std::string& error)
{
    if (::stat(path.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            st = {};
            return std::string();
        }
        error = errorText(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return std::nullopt;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errorText(errno);
        return std::nullopt;
    }
    std::optional<std::string> text;
    // Checked again on what was opened: the name may have been replaced.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
    } else if (st.st_size > IniFileStore::kMaxFileBytes) {
        error = "too large for a settings file";
    } else {
        std::string bytes;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = errorText(errno);
                break;
            }
            if (n == 0) {
                text = std::move(bytes);
                break;
            }
            bytes.append(buffer, size_t(n));
            if (qint64(bytes.size()) > IniFileStore::kMaxFileBytes) {
                error = "too large for a settings file";
                break;
            }
        }
    }
    ::close(fd);
    return text;
}

// The file that `path` names once symbolic links are followed: a save goes
// to it, so the user's link stays a link. A dangling link names the file
// that the save creates.
std::optional<QByteArray> followLinks(QByteArray path, std::string& error)
{
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size()) {
            error = n < 0 ? errorText(errno) : "the link changed while it was read";
            return std::nullopt;
        }
        target.truncate(n);
        if (!target.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            target = (slash < 0 ? QByteArray() : path.left(slash + 1)) + target;
        }
        path = target;
    }
    error = errorText(ELOOP);
    return std::nullopt;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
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
    const Content& content = contentOf(fileName(application));
    if (!content.text)
        return std::string(fallback);
    return ini::value(*content.text, section, key).value_or(std::string(fallback));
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

// One look at the disk per read: the text is read again only when the file
// is another one, or has changed, since it was last read.
const IniFileStore::Content& IniFileStore::contentOf(const QString& file)
{
    const QByteArray path = QFile::encodeName(file);
    auto it = read_.find(file);
    struct stat st {};
    if (it != read_.end() && it->second.text && ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)
        && stampOf(st) == it->second.stamp)
        return it->second;
    std::string error;
    Content content;
    content.text = readSettingsFile(path, st, error);
    content.stamp = stampOf(st);
    return read_.insert_or_assign(file, std::move(content)).first->second;
}

bool IniFileStore::flush()
{
    bool ok = true;
    for (auto app = pending_.begin(); app != pending_.end();) {
        const QString file = fileName(app->first);
        const std::string error = save(file, app->second);
        read_.erase(file);
        if (error.empty()) {
            app = pending_.erase(app);
        } else {
            // One line per failed save; the writes stay for the next one.
            std::fprintf(stderr, "tapisto: cannot save the settings to %s: %s\n",
                         QFile::encodeName(file).constData(), error.c_str());
            std::fflush(stderr);
            ok = false;
            ++app;
        }
    }
    return ok;
}

std::string IniFileStore::save(const QString& file, const std::vector<ini::Setting>& values)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return "cannot create its folder";
    // The lock is where QSettings takes it: beside the name, not the target.
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lockWithin(lock, kLockWaitMs)) {
        if (lock.error() == QLockFile::LockFailedError)
            return "another program holds its lock";
        // QLockFile does not say why; a full disk is the likely reason.
        struct statvfs fs {};
        const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
        if (::statvfs(folder.constData(), &fs) == 0 && (fs.f_bavail == 0 || fs.f_favail == 0))
            return "cannot create its lock file: " + errorText(ENOSPC);
        return "cannot create its lock file";
    }
    std::string error;
    const std::optional<QByteArray> target = followLinks(QFile::encodeName(file), error);
    if (!target)
        return error;
    const QString targetName = QFile::decodeName(*target);
    removeStaleCopies(targetName);

    // Read under the lock: another process's save in between is kept.
    struct stat st {};
    const std::optional<std::string> content = readSettingsFile(*target, st, error);
    if (!content)
        return error;  // rewriting it would lose what it holds
    // A file the user made read-only stays as it is, as QSettings leaves it.
    if (st.st_ino != 0 && ::faccessat(AT_FDCWD, target->constData(), W_OK, AT_EACCESS) != 0)
        return errorText(errno);
    const std::string updated = ini::withValues(*content, values);
    if (whileLocked_)
        whileLocked_();
    return replaceWith(targetName, updated);
}

// The new text goes to a copy that is renamed over the file, so a kill leaves
// the old file or the new one, never a torn one. The copy's name carries our
// own mark: a kill between write and rename leaves it, and the next save must
// tell it from a user's "KWZ.ini.backup". The folder is synced after the
// rename, or a power cut could bring back the old name's entry.
std::string IniFileStore::replaceWith(const QString& file, const std::string& text)
{
    const QByteArray target = QFile::encodeName(file);
    QByteArray copy = target + kCopyMark + "XXXXXX";
    const int fd = ::mkstemp(copy.data());
    if (fd < 0)
        return errorText(errno);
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
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    for (size_t done = 0; error == 0 && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 ? errno : ENOSPC;
        else
            done += size_t(n);
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(copy.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(copy.constData());
        return errorText(error);
    }
    const int folder = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errorText(errno);
    // Some file systems cannot sync a folder; there the rename is all there is.
    const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
    error = errno;
    ::close(folder);
    return synced ? std::string() : errorText(error);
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
