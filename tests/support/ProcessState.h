#pragma once

#include <filesystem>

// What a test checks was given back: the threads and the open descriptors of this process.
inline int CountEntries(const char* dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) {
        ++n;
    }
    return n;
}

inline int ThreadCount() {
    return CountEntries("/proc/self/task");
}

inline int DescriptorCount() {
    return CountEntries("/proc/self/fd");
}
