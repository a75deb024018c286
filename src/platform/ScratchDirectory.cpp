#include "platform/ScratchDirectory.h"

#include "platform/WorkDirectory.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The lock file is made under another name and renamed once locked, so that a directory whose lock file has
// its final name is locked for as long as its run lives: a sweep never catches one between creation and lock.
constexpr const char* kLockName = ".owner.lock";
constexpr const char* kLockBeingMade = ".owner.lock.new";
constexpr std::size_t kRandomLetters = 6; // as mkdtemp makes them
constexpr int kMaxDepth = 16;

bool IsScratchName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kRandomLetters || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

// The names in a directory, read before anything in it is removed.
std::vector<std::string> Names(int directoryFd) {
    std::vector<std::string> names;
    const int fd = openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return names;
    }
    DIR* dir = fdopendir(fd); // owns fd from here
    if (!dir) {
        close(fd);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    return names;
}

// Removes everything in the directory, never following a symbolic link: a link is removed, not its target.
void RemoveContents(int directoryFd, int depth) {
    for (const std::string& name : Names(directoryFd)) {
        struct stat st {};
        if (fstatat(directoryFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            unlinkat(directoryFd, name.c_str(), 0);
            continue;
        }
        const int sub = openat(directoryFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) {
            if (depth < kMaxDepth) {
                RemoveContents(sub, depth + 1);
            }
            close(sub);
        }
        unlinkat(directoryFd, name.c_str(), AT_REMOVEDIR);
    }
}

} // namespace

ScratchDirectory::ScratchDirectory(const std::string& base, const std::string& prefix) {
    std::string pattern = WithTrailingSlash(base) + prefix + std::string(kRandomLetters, 'X');
    if (!mkdtemp(pattern.data())) { // mode 0700
        throw std::runtime_error("cannot make a temporary directory in " + base + ": " + std::strerror(errno));
    }
    path_ = pattern;
    directoryFd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int lock = directoryFd_ < 0
                   ? -1
                   : openat(directoryFd_, kLockBeingMade, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0 ||
        renameat(directoryFd_, kLockBeingMade, directoryFd_, kLockName) != 0) {
        const int error = errno;
        if (lock >= 0) {
            close(lock);
        }
        if (directoryFd_ >= 0) {
            RemoveContents(directoryFd_, 0);
            close(directoryFd_);
        }
        rmdir(path_.c_str());
        throw std::runtime_error("cannot set up the temporary directory " + path_ + ": " + std::strerror(error));
    }
    lockFd_ = lock;
}

ScratchDirectory::~ScratchDirectory() {
    // Removed while still locked, so that a sweep of another run never takes it for a left one meanwhile.
    RemoveContents(directoryFd_, 0);
    rmdir(path_.c_str());
    close(lockFd_);
    close(directoryFd_);
}

int ScratchDirectory::SweepStale(const std::string& base, const std::string& prefix) {
    const int baseFd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0) {
        return 0;
    }
    int removed = 0;
    for (const std::string& name : Names(baseFd)) {
        if (!IsScratchName(name, prefix)) {
            continue;
        }
        const int directoryFd = openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (directoryFd < 0) {
            continue; // gone meanwhile, not a directory, or a symbolic link
        }
        struct stat st {};
        const int lock = fstat(directoryFd, &st) == 0 && st.st_uid == geteuid()
                             ? openat(directoryFd, kLockName, O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC)
                             : -1;
        struct stat lockStat {};
        // The lock is kept while the directory goes, so that two sweeps never remove one together.
        if (lock >= 0 && fstat(lock, &lockStat) == 0 && S_ISREG(lockStat.st_mode) &&
            flock(lock, LOCK_EX | LOCK_NB) == 0) {
            RemoveContents(directoryFd, 0);
            if (unlinkat(baseFd, name.c_str(), AT_REMOVEDIR) == 0) {
                ++removed;
            }
        }
        if (lock >= 0) {
            close(lock);
        }
        close(directoryFd);
    }
    close(baseFd);
    return removed;
}

} // namespace platform
