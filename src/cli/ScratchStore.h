#pragma once

#include "data/CDbPhoneCtrl.h"

#include <memory>
#include <string>

// A phonebook store in a private temporary directory of its own, removed with it, so that the companion
// never takes one of the five store slots of the program running beside it. Used on one thread.
class ScratchStore {
public:
    // Throws std::runtime_error when no temporary directory can be made or the store gets no database.
    ScratchStore();
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    CDbPhoneCtrl& store() { return *store_; }

private:
    std::string directory_;
    std::unique_ptr<CDbPhoneCtrl> store_;
};
