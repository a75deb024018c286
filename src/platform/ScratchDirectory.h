#pragma once

#include <string>

namespace platform {

// A private directory for the scratch files of one run of a program: "<prefix>XXXXXX" in a base directory
// (the temporary directory), mode 0700, removed with everything in it when the object goes. While the run
// lives it holds an flock on a lock file inside, so that a later run tells a directory left behind by a
// killed run (its lock free) from one in use, and SweepStale removes the left ones. Used on one thread.
class ScratchDirectory {
public:
    // Throws std::runtime_error when the directory cannot be made.
    ScratchDirectory(const std::string& base, const std::string& prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }

    // Removes the directories in base named prefix and six letters or digits that belong to this user, are
    // real directories (a symbolic link is never followed) and hold a lock file that no process holds.
    // A directory without a lock file is left alone: its run may be setting it up, and it holds no data yet.
    // Returns how many were removed.
    static int SweepStale(const std::string& base, const std::string& prefix);

private:
    std::string path_;
    int directoryFd_ = -1;
    int lockFd_ = -1;
};

} // namespace platform
