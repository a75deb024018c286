#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Whole-file reading and atomic writing of the user's files (phonebooks, images). No Qt; callable from any
// thread, each call on its own path.
namespace platform {

enum class ReadStatus {
    Ok,
    OpenFailed, // missing, not permitted, a directory
    ReadFailed, // the file opened but reading it failed part-way
    TooLarge,   // longer than the caller's limit (a device file or a runaway file)
    Stopped,    // a signal cut short the wait for the file (a named pipe nobody writes) and the caller stopped
};

// A file larger than this is no phonebook; reading stops there instead of filling the memory.
inline constexpr std::size_t kDefaultReadLimit = 64u << 20;

// Reads the whole file into bytes. On failure bytes is empty and error says what went wrong, with the path.
// Opening or reading that a signal interrupts (a named pipe or a slow pipe waits for its writer) goes on,
// unless stopped says to stop: then the result is Stopped.
ReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                         std::size_t maxBytes = kDefaultReadLimit, const std::function<bool()>& stopped = {});

// Replaces the file with bytes so that it is either the old file or the whole new one, never a mixture:
// a temporary file beside it is written fully, synced, and renamed over it. A symbolic link is followed and
// its target replaced. The old file's permission bits are kept; a new file gets 0666 less the umask.
// On failure the old file is untouched, the temporary file is gone, and the returned text says what went
// wrong; an empty text means success.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);

// What CreateFileAtomically did.
enum class CreateStatus {
    Created, // the file is there, whole, with the given permission bits (less the umask)
    Exists,  // something already has that name: it was left alone and nothing was written
    Failed,  // nothing was made; the error text says why
};

// Makes a new file holding bytes, all or nothing, without ever replacing what already has the name: a
// temporary file beside it is written fully with the permission bits mode, synced, and then given the name
// only if the name is free. On Exists and Failed no temporary file is left behind. Two writers racing for one
// name never overwrite each other: one gets Exists. On Failed, systemError (when given) gets errno's value.
CreateStatus CreateFileAtomically(const std::string& path, std::string_view bytes, unsigned mode, std::string& error,
                                  int* systemError = nullptr);

// True when the file exists and can be replaced in place: a regular file that has a write permission bit (a
// file without any is read-only, as the read-only attribute makes a file on Windows, also for root) and that
// this process may write.
bool IsWritableFile(const std::string& path);

} // namespace platform
