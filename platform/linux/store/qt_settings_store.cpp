#include "platform/linux/store/qt_settings_store.h"

#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QStringList>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tapisto {

namespace {

QString fromUtf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString settingsKey(std::string_view section, std::string_view key)
{
    return fromUtf8(section) + QLatin1Char('/') + fromUtf8(key);
}

// The value text of `key` in [section] as it stands in the file, trimmed the
// way QSettings trims an unquoted value; the last line wins, as in QSettings.
std::optional<QString> valueAsWritten(const QString& file, const QString& section,
                                      const QString& key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(f.readAll());
    std::optional<QString> found;
    bool inSection = false;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            inSection = close > 0 && line.sliced(1, close - 1).trimmed() == section;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.first(eq).trimmed() == key)
            found = line.sliced(eq + 1).trimmed().toString();
    }
    return found;
}

}  // namespace

QtSettingsStore::QtSettingsStore() = default;

QtSettingsStore::QtSettingsStore(std::string folder)
    : folder_(QFile::decodeName(QByteArray::fromStdString(folder)))
{
}

QString QtSettingsStore::fileName(std::string_view application)
{
    auto it = fileNames_.find(application);
    if (it != fileNames_.end())
        return it->second;
    QString name;
    if (folder_) {
        name = *folder_ + QLatin1Char('/') + fromUtf8(application) + QStringLiteral(".ini");
    } else {
        // As organisation with no application name, QSettings' user scope
        // gives <config folder>/<application>.ini.
        name = QSettings(QSettings::IniFormat, QSettings::UserScope, fromUtf8(application))
                   .fileName();
    }
    return fileNames_.emplace(std::string(application), name).first->second;
}

std::string QtSettingsStore::read(std::string_view application, std::string_view section,
                                  std::string_view key, std::string_view fallback)
{
    const QString k = settingsKey(section, key);
    if (auto app = pending_.find(application); app != pending_.end()) {
        if (auto v = app->second.find(k); v != app->second.end())
            return v->second.toStdString();
    }

    const QString file = fileName(application);
    // Opening can write too: QSettings retries a save that failed before.
    removeStaleLock(file + QStringLiteral(".lock"));
    QSettings s(file, QSettings::IniFormat);
    if (!s.contains(k))
        return std::string(fallback);
    const QVariant v = s.value(k);
    if (v.typeId() == QMetaType::QString)
        return v.toString().toStdString();

    // Unquoted commas make a list, a leading '@' another type: give the text.
    if (auto raw = valueAsWritten(file, fromUtf8(section), fromUtf8(key)))
        return raw->toStdString();
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", ")).toStdString();
    return v.toString().toStdString();
}

void QtSettingsStore::write(std::string_view application, std::string_view section,
                            std::string_view key, std::string_view text)
{
    auto app = pending_.find(application);
    if (app == pending_.end())
        app = pending_.emplace(std::string(application), std::map<QString, QString>{}).first;
    app->second[settingsKey(section, key)] = fromUtf8(text);
}

bool QtSettingsStore::flush()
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

bool QtSettingsStore::save(const QString& file, const std::map<QString, QString>& values)
{
    removeStaleLock(file + QStringLiteral(".lock"));

    const QByteArray path = QFile::encodeName(file);
    struct stat before {};
    const bool existed = ::stat(path.constData(), &before) == 0;

    QSettings::Status status;
    {
        // A fresh QSettings each time: its status never goes back to NoError.
        QSettings s(file, QSettings::IniFormat);
        for (const auto& [k, v] : values)
            s.setValue(k, v);
        s.sync();
        status = s.status();
    }
    if (status == QSettings::NoError)
        return true;
    if (status == QSettings::AccessError)
        return false;

    // FormatError: the file had lines QSettings could not parse, and that
    // status then hides a later write failure. QSettings saves by writing a
    // new file and renaming it over the old one, so a new file means saved.
    struct stat after {};
    if (::stat(path.constData(), &after) != 0)
        return false;
    return !existed || after.st_ino != before.st_ino || after.st_dev != before.st_dev;
}

bool QtSettingsStore::removeStaleLock(const QString& lockFile)
{
    const QByteArray path = QFile::encodeName(lockFile);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;

    bool stale = false;
    // QLockFile holds an flock on its file while it owns it, and the kernel
    // drops that when the owner dies; so a held flock means a live owner.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        qint64 pid = 0;
        QString host, app;
        if (!QLockFile(lockFile).getLockInfo(&pid, &host, &app)) {
            stale = true;
        } else if ((host.isEmpty() || host == QSysInfo::machineHostName()) && pid > 0
                   && ::kill(pid_t(pid), 0) == -1 && errno == ESRCH) {
            stale = true;
        }
    }
    bool removed = false;
    if (stale) {
        // Only the file we looked at: another process may have replaced it.
        struct stat opened {}, current {};
        if (::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &current) == 0
            && opened.st_ino == current.st_ino && opened.st_dev == current.st_dev)
            removed = ::unlink(path.constData()) == 0;
    }
    ::close(fd);
    return removed;
}

}  // namespace tapisto
