#include "platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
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

} // namespace
