#pragma once

#include "data/entry/PhoneEntry.h"
#include "data/store/DeviceImage.h"
#include "platform/WorkDirectory.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

// The phonebooks kept from the terminal, so that what it held is never lost: the phonebook of every download
// and the terminal's phonebook just before every upload, in one private folder, by default
// $XDG_DATA_HOME/brisolet-phonebook/backups (~/.local/share/... without it). Each backup is a pair of files
// under one name: the terminal's image itself, byte for byte as it came (".bin", 120000 bytes), and its
// entries as a phonebook file in the program's own form (".csv", comma-separated Shift-JIS as Save writes
// it), every record that holds anything, those after the end of the terminal's list numbered on after it.
// The folder is made 0700, each file 0600 and whole or not at all, and an existing file is never replaced.
// The kKept written last are kept: the order in which they were written is noted in the folder, since the
// times in their names follow a clock that may have been wrong. No Qt. Called on the thread that owns the
// object (the program's user-interface thread, the command line's one thread).
class PhonebookBackups {
public:
    enum class Kind { Download, BeforeUpload };
    static constexpr std::size_t kKept = 50;

    // One backup, as its file's name tells: "YYYYMMDD-HHMMSS-download.csv" or "YYYYMMDD-HHMMSS-before-upload.csv"
    // (the local time it was kept), with "-2", "-3", ... before ".csv" when that name was taken.
    struct Backup {
        std::string path;
        std::string fileName;
        std::string imagePath; // the image beside it, the same name with ".bin"; empty when there is none
        Kind kind = Kind::Download;
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int sequence = 1; // 1 for the plain name, 2 for "-2", ...
    };
    // What a backup holds, for the user to choose by.
    struct Contents {
        bool readable = false;
        std::size_t entries = 0;
        std::vector<std::string> firstNames; // Shift-JIS, in the file's order (memory-number order)
    };
    // The outcome of Keep: the new backup's path (its ".csv") and its image's, or why none was written.
    struct Kept {
        std::string path;
        std::string imagePath;
        std::string error;                 // in plain words, with the path; empty on success
        platform::DirectoryTrouble folder; // what is wrong with the folder, when that was why
        std::string unwritten;             // else the file that could not be written (the folder: no name left)
        int systemError = 0;               // and why, as errno tells it
        bool Ok() const { return error.empty(); }
    };

    // The backups in the given folder.
    explicit PhonebookBackups(std::string directory = DefaultDirectory());

    // The folder of the user's backups: the one set by SetDefaultDirectory, else the XDG place above.
    static std::string DefaultDirectory();
    // Puts the default elsewhere (the screenshot tour keeps its sample backups apart); empty restores it.
    static void SetDefaultDirectory(std::string directory);
    const std::string& Directory() const { return directory_; }

    // Writes the terminal's image as a new backup named by the local time of when (by default the process's
    // clock, platform::Clock), then removes the backups written before the newest kKept, the oldest first, and
    // never the new one. On failure nothing was written and nothing removed, and error says why.
    Kept Keep(const DeviceImage& image, Kind kind) const;
    Kept Keep(const DeviceImage& image, Kind kind, std::time_t when) const;

    // The backups in the folder, the last written first (none when the folder does not exist); those written
    // before the order was noted come after, by the times in their names. Files whose names are not a
    // backup's are not listed and never removed.
    std::vector<Backup> List() const;
    // Reads a backup: how many entries it holds, and the names of the first few.
    static Contents Read(const std::string& path, std::size_t names = 3);
    // The image kept beside the backup at path: its path, or empty when there is none.
    static std::string ImagePath(const std::string& path);
    // Reads a backup's image: true when the file holds exactly an image's 120000 bytes; else error says why.
    static bool ReadImage(const std::string& imagePath, DeviceImage& image, std::string& error);

    // The kind as the file name and the command line write it: "download", "before-upload".
    static const char* KindWord(Kind kind);
    // Takes a file name apart; false when it is not a backup's.
    static bool ParseName(const std::string& fileName, Backup& backup);

private:
    // Removes the backups beyond the newest kKept (List's order) with their images, never the one named keep;
    // then notes the order of those left, keep last.
    void Prune(const std::string& keep) const;
    // The file names of the backups in the order they were written, oldest first, as noted in the folder.
    std::vector<std::string> WrittenOrder() const;

    std::string directory_;
};
