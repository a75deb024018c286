#pragma once

#include <chrono>
#include <filesystem>
#include <thread>

// What a test checks was given back: the threads and the open descriptors of this process.
inline int CountEntries(const char* dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) {
        ++n;
    }
    return n;
}

// A sanitizer starts a helper thread of its own with the first thread the process creates: create one
// first, so that a count taken before the code under test is comparable with one taken after it.
// A joined thread can stay listed for a moment while the kernel finishes it, so the count is taken
// once it has held still for a few readings.
inline int ThreadCount() {
    static const bool settled = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)settled;
    int count = CountEntries("/proc/self/task");
    for (int steady = 0, tries = 0; steady < 3 && tries < 400; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int now = CountEntries("/proc/self/task");
        steady = now == count ? steady + 1 : 0;
        count = now;
    }
    return count;
}

inline int DescriptorCount() {
    return CountEntries("/proc/self/fd");
}
