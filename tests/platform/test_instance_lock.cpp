#include "support/TempDir.h"

#include "platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string TestName(const char* suffix) {
    return "pb-lock-test-" + std::to_string(getpid()) + suffix;
}

TEST(InstanceLock, OneHolderPerNameUntilItGoes) {
    auto name = TestName("a");
    {
        platform::InstanceLock first(name);
        ASSERT_TRUE(first.Acquired());
        platform::InstanceLock second(name);
        EXPECT_FALSE(second.Acquired());
        platform::InstanceLock other(TestName("b"));
        EXPECT_TRUE(other.Acquired()) << "another name is another lock";
    }
    platform::InstanceLock after(name);
    EXPECT_TRUE(after.Acquired());
}

TEST(InstanceLock, AnotherProcessIsRefusedAndAKilledHolderLeavesNothing) {
    auto name = TestName("c");
    platform::InstanceLock held(name);
    ASSERT_TRUE(held.Acquired());
    pid_t child = fork();
    if (child == 0) {
        platform::InstanceLock second(name);
        _exit(second.Acquired() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second process must be refused";

    // A holder that dies without cleaning up: the kernel drops the name with the process.
    auto killedName = TestName("d");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        platform::InstanceLock lock(killedName);
        char c = lock.Acquired() ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_FALSE(platform::InstanceLock(killedName).Acquired());
    kill(holder, SIGKILL);
    waitpid(holder, &status, 0);
    EXPECT_TRUE(platform::InstanceLock(killedName).Acquired());
    close(ready[0]);
    close(ready[1]);
}

// A second start reaches the holder through the lock's socket: it listens at the lock's socket path, and a
// duplicate of it accepts the connection; both ends see a process of the same user.
TEST(InstanceLock, TheHolderIsReachedAtTheLocksSocket) {
    const std::string name = TestName("e");
    platform::InstanceLock lock(name);
    ASSERT_TRUE(lock.Acquired());
    const int listener = lock.DuplicateListener();
    ASSERT_GE(listener, 0);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = platform::InstanceLock::SocketPath(name);
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.data(), path.size());
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const int accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(accepted, 0);
    EXPECT_TRUE(platform::PeerIsThisUser(accepted));
    EXPECT_TRUE(platform::PeerIsThisUser(client));
    EXPECT_FALSE(platform::PeerIsThisUser(-1));
    close(accepted);
    close(client);
    close(listener);
    EXPECT_FALSE(platform::InstanceLock(name).Acquired()) << "the lock stays with its holder";
}

// The lock is one per user: it lives in the user's private folder (0700), so another user's program, running
// at the same time on a second seat or in a switched session, neither holds it nor can take it. A name held
// elsewhere on the computer, as any local user could hold one, stops nobody.
TEST(InstanceLock, EachUserHasALockOfTheirOwn) {
    const std::string name = TestName("f");
    // Someone holds the name as a machine-wide name (the abstract socket namespace is open to every user).
    const int squatter = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    ASSERT_EQ(bind(squatter, reinterpret_cast<const sockaddr*>(&address),
                   static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
              0);
    platform::InstanceLock mine(name);
    EXPECT_TRUE(mine.Acquired()) << "a name held elsewhere does not stop this user's program";
    close(squatter);

    // In the user's own folder, which nobody else may enter.
    const std::string path = platform::InstanceLock::SocketPath(name);
    const std::string folder = path.substr(0, path.rfind('/'));
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // Another user's start (only root can be one here): a lock of its own, while this one is held.
    if (geteuid() == 0) {
        pid_t other = fork();
        if (other == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) {
                _exit(2);
            }
            platform::InstanceLock theirs(name);
            _exit(theirs.Acquired() ? 0 : 1);
        }
        int status = 0;
        waitpid(other, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another user's program must start too";
    }
    EXPECT_TRUE(mine.Acquired());
}

// A folder the lock cannot live in is not another holder: what is wrong with it is told, so a start is never
// refused as a second one when no program runs.
TEST(InstanceLock, AFolderThatCannotBeUsedIsToldAsSuch) {
    TempDir dir;
    const std::string real = dir.file("real");
    const std::string link = dir.file("link");
    ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    const std::string name = TestName("g");
    const platform::InstanceLock linked(name, link);
    EXPECT_FALSE(linked.Acquired());
    EXPECT_EQ(linked.FolderTrouble().kind, platform::DirectoryTrouble::Kind::SymbolicLink);
    EXPECT_EQ(linked.FolderTrouble().path, link);

    const platform::InstanceLock held(name, real);
    ASSERT_TRUE(held.Acquired());
    EXPECT_TRUE(held.FolderTrouble().Ok());
    const platform::InstanceLock second(name, real);
    EXPECT_FALSE(second.Acquired());
    EXPECT_TRUE(second.FolderTrouble().Ok()) << "another holder is no trouble of the folder";
}

} // namespace
