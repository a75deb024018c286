#pragma once

#include <string>

namespace platform {

// The private per-user directory that holds the stores' temporary databases and slot files:
// under $XDG_RUNTIME_DIR when that is this user's own directory, else under $TMPDIR (or /tmp when that is
// unusable) with the user id in its name.
std::string DefaultWorkDirectory();

// The user's folder for the program's data files: $XDG_DATA_HOME when it names an absolute path, else
// ~/.local/share (the home directory from $HOME, or the user database without it). No trailing slash.
std::string UserDataDirectory();

// What keeps a directory from being used as a private one.
struct DirectoryTrouble {
    enum class Kind {
        None,          // it can be used
        NotAbsolute,   // the path is not an absolute one
        NotCreated,    // it, or a directory above it (path), could not be made: error
        SymbolicLink,  // it is a symbolic link
        NotADirectory, // something that is not a directory has its name
        OtherOwner,    // it belongs to another user: owner
        NotUsable,     // it could not be opened, or its mode not made 0700: error
    };
    Kind kind = Kind::None;
    std::string path; // the directory concerned
    int error = 0;    // errno of NotCreated and NotUsable
    unsigned owner = 0;

    bool Ok() const { return kind == Kind::None; }
    // In plain words, with the path.
    std::string Describe() const;
};

// Creates the directory with mode 0700 if it does not exist. An existing one is accepted only when it is
// a real directory (not a symbolic link) owned by this user; its mode is then tightened to 0700.
DirectoryTrouble MakePrivateDirectory(const std::string& path);
bool EnsurePrivateDirectory(const std::string& path);

// As MakePrivateDirectory, after creating each missing directory above it with mode 0700 (as the XDG base
// directories are made); directories that exist already above it are left as they are.
DirectoryTrouble MakePrivateDirectoryTree(const std::string& path);

// The path with exactly one trailing slash, so that file names can be appended directly.
std::string WithTrailingSlash(std::string path);

} // namespace platform
