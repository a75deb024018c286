#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include "platform/WorkDirectory.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string InTmp(const std::string& base) {
    return base + "/brisolet-phonebook-" + std::to_string(geteuid());
}

// The runtime directory is taken only when it is there and this user's own: a shell started with su keeps the
// first user's runtime directory, in which the second can create nothing, and every phonebook would then be
// refused for want of a store.
TEST(DefaultWorkDirectory, FallsBackToTheTemporaryDirectoryWhenTheRuntimeDirectoryIsUnusable) {
    TempDir runtime;
    TempDir tmp;
    const std::string missing = runtime.file("missing");
    struct {
        std::optional<std::string> runtime;
        std::optional<std::string> tmpdir;
        std::string expected;
    } cases[] = {
        {runtime.path(), tmp.path(), runtime.path() + "/brisolet-phonebook"},
        {std::nullopt, tmp.path(), InTmp(tmp.path())},
        {missing, tmp.path(), InTmp(tmp.path())},
        {"relative", tmp.path(), InTmp(tmp.path())},
        {missing, missing, InTmp("/tmp")},
        {missing, std::nullopt, InTmp("/tmp")},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_RUNTIME_DIR", c.runtime);
        ScopedEnv tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(platform::DefaultWorkDirectory(), c.expected)
            << "XDG_RUNTIME_DIR=" << c.runtime.value_or("(unset)") << " TMPDIR=" << c.tmpdir.value_or("(unset)");
    }

    // Another user's runtime directory (only root can make one here).
    if (geteuid() == 0) {
        ASSERT_EQ(chown(runtime.path().c_str(), 65534, 65534), 0);
        ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path());
        ScopedEnv tmpdir("TMPDIR", tmp.path());
        EXPECT_EQ(platform::DefaultWorkDirectory(), InTmp(tmp.path()));
    }
}

} // namespace
