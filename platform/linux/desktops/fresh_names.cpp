// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/fresh_names.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tapisto::backends {

namespace {

namespace fs = std::filesystem;

// Copies what `file` holds to a new file `name` in folder `dirFd` with the
// source's permissions. A file far larger than any picture the decoder
// takes is not copied: nothing shown needs that much of it.
bool copyOpened(const ImageFile& file, int dirFd, const std::string& name)
{
    const off_t size = file.status().st_size;
    if (size > (off_t(kDecodeLimitMiB) + 1) << 20)
        return false;
    const int out = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return false;
    bool ok = true;
    off_t offset = 0;
    char buf[65536];
    while (ok && offset < size) {
        const ssize_t n = ::pread(file.descriptor(), buf, sizeof buf, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;  // shorter than it was: what is there is what the desktop gets
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += std::max<ssize_t>(w, 0);
        }
        offset += n;
    }
    ok = ok && ::fchmod(out, file.status().st_mode & 0777) == 0;
    ok = ::close(out) == 0 && ok;
    if (!ok)
        ::unlinkat(dirFd, name.c_str(), 0);
    return ok;
}

// A hard link to the very file that was checked: through its open
// descriptor where /proc allows, else through its resolved name, so that a
// symbolic link (relative ones above all) never becomes a link of its own.
bool linkOpened(const ImageFile& file, const std::string& source, int dirFd, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(file.descriptor());
    if (::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    std::error_code ec;
    const fs::path real = fs::canonical(source, ec);
    return !ec && ::linkat(AT_FDCWD, real.c_str(), dirFd, name.c_str(), 0) == 0;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// A folder that is this user's own and not a symbolic link, opened as
// such: what is made and removed in it then stays in it, whatever its name
// comes to point at. `create`: made (0700) where it is missing, with its
// parents.
int openOwnFolder(const std::string& dir, bool create)
{
    if (dir.empty() || dir.front() != '/')
        return -1;
    if (create) {
        std::error_code ec;
        fs::create_directories(fs::path(dir).parent_path(), ec);
        ::mkdir(dir.c_str(), 0700);
    }
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The names of the folders freshName makes: six letters and digits.
bool freshFolderName(const std::string& name)
{
    return name.size() == 6 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Removes the folder `name` in `dirFd` when it is one freshName made: a
// folder of the user's, 0700, no link, holding at most one file and nothing
// else.
// Anything else found there is not the program's and stays.
void removeFreshFolder(int dirFd, const std::string& name)
{
    if (!freshFolderName(name))
        return;
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    const bool made = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
    DIR* listing = made ? ::fdopendir(fd) : nullptr;
    if (!listing) {
        ::close(fd);
        return;
    }
    std::vector<std::string> entries;
    while (const dirent* e = ::readdir(listing)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            entries.emplace_back(e->d_name);
    }
    struct stat entry {};
    const bool ours = entries.size() <= 1 &&
                      (entries.empty() || (::fstatat(::dirfd(listing), entries[0].c_str(), &entry,
                                                     AT_SYMLINK_NOFOLLOW) == 0 &&
                                           S_ISREG(entry.st_mode)));
    if (ours && !entries.empty())
        ::unlinkat(::dirfd(listing), entries[0].c_str(), 0);
    ::closedir(listing);
    if (ours)
        ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

std::optional<FreshName> freshName(const ImageFile& file, const std::string& source,
                                   const std::vector<std::string>& dirs, const std::string& name,
                                   bool (*fits)(const std::string&))
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (const std::string& dir : dirs) {
        if (dir.empty() || (fits && !fits(dir + "/XXXXXX/" + name)))
            continue;
        const Descriptor parent(openOwnFolder(dir, true));
        if (!parent.valid())
            continue;
        std::string folder(6, 'x');
        bool made = false;
        for (int attempt = 0; attempt < 100 && !made; ++attempt) {
            std::uint64_t bits = 0;
            if (::getentropy(&bits, sizeof bits) != 0)
                bits = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) *
                           6364136223846793005ull +
                       attempt;
            for (char& c : folder) {
                c = letters[bits % 62];
                bits /= 62;
            }
            made = ::mkdirat(parent.get(), folder.c_str(), 0700) == 0;
            if (!made && errno != EEXIST)
                break;
        }
        if (!made)
            continue;
        const Descriptor inside(::openat(parent.get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // 0700 whatever the umask: that is also how the tidying knows it.
        if (inside.valid() && ::fchmod(inside.get(), 0700) == 0 &&
            (linkOpened(file, source, inside.get(), name) || copyOpened(file, inside.get(), name)))
            return FreshName{dir + "/" + folder + "/" + name, dir, folder};
        ::unlinkat(parent.get(), folder.c_str(), AT_REMOVEDIR);
    }
    return std::nullopt;
}

// Removes every fresh name in `dirs` but `keep` (all of them when there is
// none); only the program's own folders go (see removeFreshFolder).
void pruneFreshNames(const std::vector<std::string>& dirs, const std::optional<FreshName>& keep)
{
    for (const std::string& dir : dirs) {
        const Descriptor parent(openOwnFolder(dir, false));
        if (!parent.valid())
            continue;
        const int listFd = ::dup(parent.get());
        DIR* listing = listFd < 0 ? nullptr : ::fdopendir(listFd);
        if (!listing) {
            if (listFd >= 0)
                ::close(listFd);
            continue;
        }
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(listing))
            names.emplace_back(e->d_name);
        ::closedir(listing);
        for (const std::string& name : names) {
            if (!(keep && keep->dir == dir && keep->folder == name))
                removeFreshFolder(parent.get(), name);
        }
    }
}

void dropFreshName(const FreshName& name)
{
    const Descriptor parent(openOwnFolder(name.dir, false));
    if (parent.valid())
        removeFreshFolder(parent.get(), name.folder);
}

}  // namespace tapisto::backends
