#include "platform/InstanceLock.h"

#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

InstanceLock::InstanceLock(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Abstract namespace: the path starts with a NUL byte; the name follows, cut to fit.
    std::size_t length = name.size() < sizeof(address.sun_path) - 1 ? name.size() : sizeof(address.sun_path) - 1;
    std::memcpy(address.sun_path + 1, name.data(), length);
    auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);

    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        close(fd); // EADDRINUSE: another process holds the name
        return;
    }
    // The lock is held from the bind on; a socket that cannot listen still holds it, and a second start then
    // finds nobody to answer it.
    listen(fd, 8);
    fd_ = fd;
}

int InstanceLock::DuplicateListener() const {
    return fd_ >= 0 ? fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1;
}

bool PeerIsThisUser(int connectedSocket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(connectedSocket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == getuid();
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

} // namespace platform
