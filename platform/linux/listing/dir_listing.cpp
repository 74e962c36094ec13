// SPDX-License-Identifier: MIT
#include "platform/linux/listing/dir_listing.h"

#include "platform/common/numbered_error.h"
#include "platform/common/wildcard.h"

#include <QFile>
#include <QStorageInfo>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tapisto {

namespace {

// Case-folded code points, so that matching and sorting treat "a.BMP" and
// "a.bmp" alike, for non-ASCII names as well.
std::u32string folded(std::string_view text)
{
    // Plain ASCII needs no decoding: adding 'a' - 'A' turns "A.BMP" into "a.bmp", the same key
    // that Unicode folding would give.
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::u32string out(text.size(), U'\0');
        std::transform(text.begin(), text.end(), out.begin(), [](char c) {
            return static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        });
        return out;
    }
    // One code point per element lets `?` stand for a whole non-ASCII character rather than one
    // byte of it. The result serves only for comparing; callers keep the original bytes as the
    // name.
    const QList<uint> ucs4 = QFile::decodeName(QByteArray(text.data(), qsizetype(text.size())))
                                 .toCaseFolded()
                                 .toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

std::vector<std::u32string> foldedPatterns(const std::string& pattern)
{
    std::vector<std::u32string> out;
    for (std::string_view part : splitPatterns(pattern))
        out.push_back(folded(part));
    return out;
}

// Closes the directory on each way out of listEntries, the throws included.
struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

int listingErrorNumber(int errnoValue)
{
    // Errors with no case of their own, such as EMFILE when descriptors run out, end up as
    // PathFileAccess.
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return error::PathNotFound;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EIO:
    case ESTALE:
        return error::DeviceUnavailable;
    case EACCES:
    case EPERM:
        return error::PermissionDenied;
    default:
        return error::PathFileAccess;
    }
}

bool wildcardMatches(const std::string& pattern, const std::string& name)
{
    // One matching pattern is enough: for "*.bmp;*.dib", the name "A.DIB" fails the first and
    // passes the second. Both sides must be folded, since globMatch gets them as they are.
    const std::u32string foldedName = folded(name);
    for (const std::u32string& p : foldedPatterns(pattern)) {
        if (globMatch<char32_t>(p, foldedName))
            return true;
    }
    return false;
}

namespace {

// The visible entries of `folder` of one file type (following links), whose
// folded names `accept` takes, sorted without regard to case (the exact name
// breaks ties).
template <typename Accept>
std::vector<std::string> listEntries(const std::string& folder, mode_t type, unsigned char direntType,
                                     Accept accept)
{
    if (folder.empty())
        throw NumberedError(error::PathNotFound, folder);

    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        throw NumberedError(listingErrorNumber(errno), folder);
    // Borrowed from `dir`, which closes it, so it must not be closed here.
    const int fd = dirfd(dir.get());

    struct Entry {
        std::u32string key;
        std::string name;
    };
    std::vector<Entry> entries;
    while (true) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is reset each round because a failed fstatat on a dangling link would otherwise make a
        // normal end look like an error.
        errno = 0;
        const dirent* e = readdir(dir.get());
        if (!e) {
            if (errno != 0)
                throw NumberedError(listingErrorNumber(errno), folder);
            break;
        }
        // This also drops "." and "..", so subdirectory lists never contain them.
        if (e->d_name[0] == '.')
            continue;
        // The name is tested before the type, so links that do not match cost no fstatat.
        std::u32string key = folded(e->d_name);
        if (!accept(key))
            continue;
        // d_type saves a stat per entry; links and file systems that do not
        // fill it in are looked at, following the link.
        bool wanted = e->d_type == direntType;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            // Flag 0 follows the link. One that leads nowhere is left out without failing the
            // listing.
            wanted = fstatat(fd, e->d_name, &st, 0) == 0 && (st.st_mode & S_IFMT) == type;
        }
        if (wanted)
            entries.push_back({std::move(key), e->d_name});
    }

    // "B.bmp" and "a.bmp" come out as a, B; "a.bmp" and "A.bmp" share a key, so byte order puts
    // "A.bmp" first.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        return a.name < b.name;
    });
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (Entry& e : entries)
        names.push_back(std::move(e.name));
    return names;
}

}  // namespace

std::vector<std::string> listMatchingFiles(const std::string& folder, const std::string& pattern)
{
    const std::vector<std::u32string> patterns = foldedPatterns(pattern);
    // S_IFREG and DT_REG must name the same type, as either may decide. The patterns are folded
    // once for the whole listing.
    return listEntries(folder, S_IFREG, DT_REG, [&](const std::u32string& key) {
        return std::any_of(patterns.begin(), patterns.end(),
                           [&](const std::u32string& p) { return globMatch<char32_t>(p, key); });
    });
}

std::vector<std::string> listSubdirectories(const std::string& folder)
{
    return listEntries(folder, S_IFDIR, DT_DIR, [](const std::u32string&) { return true; });
}

std::string absoluteCleanPath(const std::string& path)
{
    std::string full = path;
    if (full.empty() || full.front() != '/') {
        // With a null buffer getcwd allocates the result with malloc, hence std::free.
        std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
        if (!cwd)
            throw NumberedError(listingErrorNumber(errno), path);
        full = std::string(cwd.get()) + "/" + full;
    }
    // Works on the text alone, so ".." after a symbolic link drops the link's name. From
    // "/home/u", "../b" becomes "/home/u/../b" and then "/home/b".
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        std::string part = full.substr(start, end - start);
        if (part == "..") {
            // At the root ".." has nothing to remove: "/../a" gives "/a".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    // An empty result means the root itself, as for "/" or "/a/..".
    return out.empty() ? "/" : out;
}

std::vector<std::string> mountedRoots()
{
    std::vector<std::string> roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Volumes that are not ready are skipped, and paths go back to file-name bytes.
        if (volume.isValid() && volume.isReady())
            roots.push_back(QFile::encodeName(volume.rootPath()).toStdString());
    }
    return roots;
}

}  // namespace tapisto
