#pragma once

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
inline int ThreadCount() {
    static const bool settled = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)settled;
    return CountEntries("/proc/self/task");
}

inline int DescriptorCount() {
    return CountEntries("/proc/self/fd");
}
