#pragma once

#include <string>

// What the document's Serialize reads from or writes to: the whole content of one phonebook file. A
// store that fails is aborted once it has told the user, and the save then ends without a second message.
class FileArchive {
public:
    enum class Mode { Load, Store };

    explicit FileArchive(Mode mode, std::string bytes = {}) : mode_(mode), bytes_(std::move(bytes)) {}

    bool IsStoring() const { return mode_ == Mode::Store; }
    std::string& Bytes() { return bytes_; }
    const std::string& Bytes() const { return bytes_; }

    void Abort() { aborted_ = true; }
    bool Aborted() const { return aborted_; }

private:
    Mode mode_;
    std::string bytes_;
    bool aborted_ = false;
};
