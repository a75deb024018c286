/*
 * Chooses per-user directory paths from the XDG variables and TMPDIR, and makes private
 * directories. DefaultWorkDirectory and UserDataDirectory only compute paths.
 * MakePrivateDirectoryTree creates the missing parents, then MakePrivateDirectory creates or
 * checks the directory itself and reports any problem as a DirectoryTrouble, which Describe turns
 * into a message.
 */
#include "platform/WorkDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A directory named by the environment is used only when it is there and this user may create files in it;
// the runtime directory only when it is also this user's own. A shell started with su keeps the first user's
// runtime directory, in which the second can create nothing: every store would be left without a database.
bool UsableBase(const char* path, bool mustBeOwn) {
    // The path must be absolute and a directory; AT_EACCESS checks write and search rights with
    // the effective user id, the same id the ownership test compares against.
    struct stat st {};
    return path && path[0] == '/' && stat(path, &st) == 0 && S_ISDIR(st.st_mode) &&
           (!mustBeOwn || st.st_uid == geteuid()) && faccessat(AT_FDCWD, path, W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

std::string DefaultWorkDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (UsableBase(runtime, true)) {
        return WithTrailingSlash(runtime) + "brisolet-phonebook";
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string base = UsableBase(tmp, false) ? std::string(tmp) : std::string("/tmp");
    // Outside the runtime directory the folder sits among other users' folders, so the effective
    // user id ends its name: with TMPDIR unset and id 1000 it is under "/tmp/" and ends in
    // "-1000".
    return WithTrailingSlash(base) + "brisolet-phonebook-" + std::to_string(geteuid());
}

std::string UserDataDirectory() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') {
        std::string path = data;
        // Trailing slashes are removed but a lone "/" is kept, so "/data//" gives "/data".
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        return path;
    }
    std::string home;
    if (const char* fromEnvironment = std::getenv("HOME"); fromEnvironment && fromEnvironment[0] == '/') {
        home = fromEnvironment;
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    // Without any home directory the root stands in, giving "/.local/share".
    return WithTrailingSlash(home.empty() ? std::string("/") : home) + ".local/share";
}

std::string DirectoryTrouble::Describe() const {
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::NotAbsolute:
        return "the folder " + path + " is not named by an absolute path";
    case Kind::NotCreated:
        return "cannot create the folder " + path + ": " + std::strerror(error);
    case Kind::SymbolicLink:
        return "the folder " + path + " is a symbolic link; it must be a real folder of this user's own";
    case Kind::NotADirectory:
        return path + " is not a folder";
    case Kind::OtherOwner:
        return "the folder " + path + " belongs to another user (user id " + std::to_string(owner) +
               "); it must be this user's own";
    case Kind::NotUsable:
        return "cannot use the folder " + path + ": " + std::strerror(error);
    }
    // Reached only for a kind value outside the listed ones.
    return {};
}

DirectoryTrouble MakePrivateDirectory(const std::string& directory) {
    // Without its trailing slash, so that O_NOFOLLOW sees a link as a link.
    std::string path = directory;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    DirectoryTrouble trouble;
    trouble.path = path;
    // Only an empty string is rejected here; MakePrivateDirectoryTree checks the leading slash.
    if (path.empty()) {
        trouble.kind = DirectoryTrouble::Kind::NotAbsolute;
        return trouble;
    }
    // An entry already under that name is not an error here; the open and fstat below decide
    // whether it is acceptable.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        trouble.kind = DirectoryTrouble::Kind::NotCreated;
        trouble.error = errno;
        return trouble;
    }
    // Check and fix the directory through a descriptor opened without following links, so that nothing
    // can be swapped in between the check and the chmod.
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        trouble.error = errno;
        struct stat st {};
        const bool named = lstat(path.c_str(), &st) == 0;
        // When the open fails, lstat tells why: a symbolic link or a non-directory gets its own
        // kind, anything else is NotUsable with the open's errno.
        trouble.kind = named && S_ISLNK(st.st_mode)    ? DirectoryTrouble::Kind::SymbolicLink
                       : named && !S_ISDIR(st.st_mode) ? DirectoryTrouble::Kind::NotADirectory
                                                       : DirectoryTrouble::Kind::NotUsable;
        return trouble;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        trouble.kind = DirectoryTrouble::Kind::NotUsable;
        trouble.error = errno;
    } else if (!S_ISDIR(st.st_mode)) {
        trouble.kind = DirectoryTrouble::Kind::NotADirectory;
    } else if (st.st_uid != geteuid()) {
        trouble.kind = DirectoryTrouble::Kind::OtherOwner;
        trouble.owner = st.st_uid;
    } else if ((st.st_mode & 07777) != 0700 && fchmod(fd, 0700) != 0) {
        trouble.kind = DirectoryTrouble::Kind::NotUsable;
        trouble.error = errno;
    }
    close(fd);
    return trouble;
}

bool EnsurePrivateDirectory(const std::string& path) {
    // Keeps only whether the directory can be used; the reason is dropped.
    return MakePrivateDirectory(path).Ok();
}

DirectoryTrouble MakePrivateDirectoryTree(const std::string& path) {
    if (path.empty() || path.front() != '/') {
        DirectoryTrouble trouble;
        trouble.kind = DirectoryTrouble::Kind::NotAbsolute;
        trouble.path = path;
        return trouble;
    }
    // Creates each prefix ending before a slash, shortest first: for "/a/b/c" it makes "/a" then
    // "/a/b", and only the last part is checked and tightened, by MakePrivateDirectory.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string above = path.substr(0, slash);
        if (mkdir(above.c_str(), 0700) != 0 && errno != EEXIST) {
            DirectoryTrouble trouble;
            trouble.kind = DirectoryTrouble::Kind::NotCreated;
            trouble.path = above;
            trouble.error = errno;
            return trouble;
        }
    }
    return MakePrivateDirectory(path);
}

std::string WithTrailingSlash(std::string path) {
    // "" gives "/", "/" stays "/", and "/x///" gives "/x/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    if (path.empty() || path.back() != '/') {
        path.push_back('/');
    }
    return path;
}

} // namespace platform
