#include "platform/Files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// Closes a descriptor on every path out of a function.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closes now and reports the error, which matters after writing (a delayed write error shows up here).
    int CloseNow() {
        int rc = close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the file that is really replaced; a dangling link names the file to create.
bool ResolveLinks(const std::string& path, std::string& target, std::string& error) {
    target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) {
                return true;
            }
            error = Reason(errno);
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            return true;
        }
        char buffer[PATH_MAX];
        ssize_t n = readlink(target.c_str(), buffer, sizeof buffer);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
            error = n < 0 ? Reason(errno) : "the link's target is too long";
            return false;
        }
        std::string next(buffer, static_cast<std::size_t>(n));
        target = (!next.empty() && next.front() == '/') ? next : DirectoryOf(target) + "/" + next;
    }
    error = Reason(ELOOP);
    return false;
}

// Creates a new, empty temporary file beside the target. The mode is cut by the umask.
int CreateTemporary(const std::string& directory, const std::string& baseName, std::string& tempPath,
                    mode_t mode = 0666) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 8; ++i) {
            suffix += kLetters[random() % (sizeof kLetters - 1)];
        }
        // The name is cut so that the temporary one stays within the file system's limit of 255 bytes.
        tempPath = directory + "/." + baseName.substr(0, 200) + "." + suffix + ".tmp";
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Gives the new file the old one's owner and permission bits. Only a leak of permissions is an error:
// a file system that cannot store modes, or an ordinary user who cannot give a file away, is no reason to
// refuse the save.
bool TakeOverAttributes(int fd, const struct stat& old) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not permitted for an ordinary user: the new file stays the user's own.
    }
    const mode_t wanted = old.st_mode & 0777;
    if (fchmod(fd, wanted) == 0) {
        return true;
    }
    struct stat now {};
    return fstat(fd, &now) == 0 && (now.st_mode & 0777 & ~wanted) == 0;
}

} // namespace

ReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, std::size_t maxBytes,
                         const std::function<bool()>& stopped) {
    bytes.clear();
    error.clear();
    auto stop = [&] {
        bytes.clear();
        error = "stopped while waiting for " + path;
        return ReadStatus::Stopped;
    };
    if (stopped && stopped()) {
        return stop();
    }
    int opened = -1;
    while ((opened = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) < 0 && errno == EINTR) {
        if (stopped && stopped()) {
            return stop();
        }
    }
    Descriptor fd(opened);
    if (fd.get() < 0) {
        error = "cannot open " + path + ": " + Reason(errno);
        return ReadStatus::OpenFailed;
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) {
        error = "cannot open " + path + ": " + Reason(errno);
        return ReadStatus::OpenFailed;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "cannot open " + path + ": " + Reason(EISDIR);
        return ReadStatus::OpenFailed;
    }
    auto tooLarge = [&] {
        bytes.clear();
        error = "cannot open " + path + ": the file is larger than " + std::to_string(maxBytes) + " bytes";
        return ReadStatus::TooLarge;
    };
    if (S_ISREG(st.st_mode)) {
        if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
            return tooLarge();
        }
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    // Read to the end rather than trusting the size: a file may grow or be a pipe.
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) {
                if (stopped && stopped()) {
                    return stop();
                }
                continue;
            }
            int saved = errno;
            bytes.clear();
            error = "cannot read " + path + ": " + Reason(saved);
            return ReadStatus::ReadFailed;
        }
        if (n == 0) {
            return ReadStatus::Ok;
        }
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            return tooLarge();
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string failed = "cannot save " + path + ": ";
    if (path.empty()) {
        return failed + Reason(ENOENT);
    }
    std::string target;
    std::string reason;
    if (!ResolveLinks(path, target, reason)) {
        return failed + reason;
    }
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists) {
        // Renaming over a device or a directory would replace it, not write into it.
        if (!S_ISREG(old.st_mode)) {
            return failed + "not a regular file";
        }
        // A read-only file stays as it is, as an editor that writes in place would find it.
        if (access(target.c_str(), W_OK) != 0) {
            return failed + Reason(errno);
        }
    } else if (errno != ENOENT) {
        return failed + Reason(errno);
    }

    std::string tempPath;
    Descriptor fd(CreateTemporary(DirectoryOf(target), BaseNameOf(target), tempPath));
    if (fd.get() < 0) {
        return failed + Reason(errno);
    }
    auto fail = [&](int error) {
        unlink(tempPath.c_str());
        return failed + Reason(error);
    };
    if (exists && !TakeOverAttributes(fd.get(), old)) {
        return fail(errno);
    }
    if (!WriteAll(fd.get(), bytes) || fsync(fd.get()) != 0 || fd.CloseNow() != 0) {
        return fail(errno);
    }
    if (rename(tempPath.c_str(), target.c_str()) != 0) {
        return fail(errno);
    }
    // Make the rename itself durable. The new file is in place already, so a failure here is not reported.
    Descriptor dir(open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        fsync(dir.get());
    }
    return {};
}

CreateStatus CreateFileAtomically(const std::string& path, std::string_view bytes, unsigned mode, std::string& error,
                                  int* systemError) {
    error.clear();
    const std::string failed = "cannot save " + path + ": ";
    auto fail = [&](int saved) {
        error = failed + Reason(saved);
        if (systemError) {
            *systemError = saved;
        }
        return CreateStatus::Failed;
    };
    std::string tempPath;
    Descriptor fd(CreateTemporary(DirectoryOf(path), BaseNameOf(path), tempPath, static_cast<mode_t>(mode & 0777)));
    if (fd.get() < 0) {
        return fail(errno);
    }
    if (!WriteAll(fd.get(), bytes) || fsync(fd.get()) != 0 || fd.CloseNow() != 0) {
        const int saved = errno;
        unlink(tempPath.c_str());
        return fail(saved);
    }
    // The name is taken only if it is free, in one step: no check-then-rename that another writer could get
    // in between. A file system that cannot refuse to replace (RENAME_NOREPLACE) gets a hard link, which
    // never replaces either; one that has neither gets the check and the rename.
    int rc = renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        rc = link(tempPath.c_str(), path.c_str());
        if (rc == 0 || errno == EEXIST) {
            const int saved = errno;
            unlink(tempPath.c_str());
            errno = saved;
        } else if (errno == EPERM || errno == ENOTSUP || errno == ENOSYS) {
            struct stat st {};
            if (lstat(path.c_str(), &st) == 0) {
                errno = EEXIST;
            } else {
                rc = rename(tempPath.c_str(), path.c_str());
            }
        }
    }
    if (rc != 0) {
        const int saved = errno;
        unlink(tempPath.c_str());
        if (saved == EEXIST) {
            return CreateStatus::Exists;
        }
        return fail(saved);
    }
    Descriptor dir(open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        fsync(dir.get());
    }
    return CreateStatus::Created;
}

bool IsWritableFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && access(path.c_str(), W_OK) == 0;
}

} // namespace platform
