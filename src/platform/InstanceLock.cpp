#include "platform/InstanceLock.h"

#include "platform/WorkDirectory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// The name as a file name: no directory separators (the program's name once had a backslash in it).
std::string FileNameOf(std::string name) {
    for (char& c : name) {
        if (c == '/' || c == '\\') {
            c = '_';
        }
    }
    return name;
}

std::string DirectoryOrDefault(const std::string& directory) {
    return directory.empty() ? DefaultWorkDirectory() : directory;
}

} // namespace

std::string InstanceLock::SocketPath(const std::string& name, const std::string& directory) {
    return WithTrailingSlash(DirectoryOrDefault(directory)) + FileNameOf(name) + ".socket";
}

InstanceLock::InstanceLock(const std::string& name, const std::string& directory) {
    const std::string folder = DirectoryOrDefault(directory);
    folderTrouble_ = MakePrivateDirectory(folder);
    if (!folderTrouble_.Ok()) {
        return;
    }
    const std::string lockPath = WithTrailingSlash(folder) + FileNameOf(name) + ".lock";
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        folderTrouble_.kind = DirectoryTrouble::Kind::NotUsable; // the lock file is not this user's to open
        folderTrouble_.error = errno;
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd); // EWOULDBLOCK: this user's program runs already
        return;
    }
    lockFd_ = fd;

    // The socket of a holder that died is still there: the lock says it is nobody's now.
    socketPath_ = SocketPath(name, folder);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath_.size() >= sizeof address.sun_path) {
        return; // held all the same; a second start then finds nobody to answer it
    }
    std::memcpy(address.sun_path, socketPath_.data(), socketPath_.size());
    unlink(socketPath_.c_str());
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        return;
    }
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0) {
        close(listener);
        return;
    }
    listenFd_ = listener;
}

int InstanceLock::DuplicateListener() const {
    return listenFd_ >= 0 ? fcntl(listenFd_, F_DUPFD_CLOEXEC, 0) : -1;
}

bool PeerIsThisUser(int connectedSocket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(connectedSocket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == getuid();
}

InstanceLock::~InstanceLock() {
    if (listenFd_ >= 0) {
        unlink(socketPath_.c_str()); // still this holder's: nobody else could bind it while the lock was held
        close(listenFd_);
    }
    if (lockFd_ >= 0) {
        close(lockFd_); // releases the lock; the file stays for the next holder
    }
}

} // namespace platform
