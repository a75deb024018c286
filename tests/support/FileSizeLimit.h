#pragma once

#include <csignal>
#include <sys/resource.h>

// Files written by this process may grow no further than limit bytes for the scope, and a write beyond fails
// (instead of ending the process): a full disk, whoever the tests run as. A store whose database file is the
// limit's size can still change its rows in place but not take more.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower{limit, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};
