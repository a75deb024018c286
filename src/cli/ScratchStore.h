#pragma once

#include "data/store/CDbPhoneCtrl.h"
#include "platform/ScratchDirectory.h"

#include <memory>
#include <string>

// A phonebook store in a private temporary directory of its own ("phonebook-cli-XXXXXX" in the temporary
// directory), removed with it, so that the companion never takes one of the five store slots of the program
// running beside it. Directories that killed runs left behind are cleared first. Used on one thread.
class ScratchStore {
public:
    // Throws std::runtime_error when no directory can be made or the store cannot hold entries (a full
    // disk, a file size limit), so that no command mistakes such a store for an empty phonebook.
    ScratchStore();
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    CDbPhoneCtrl& store() { return *store_; }
    const std::string& directory() const { return directory_->path(); }

private:
    std::unique_ptr<platform::ScratchDirectory> directory_;
    std::unique_ptr<CDbPhoneCtrl> store_; // destroyed before its directory
};
