#pragma once

#include "data/store/CDbPhoneCtrl.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// One store for the whole fuzzing run, in a temporary directory removed at exit: creating a store for
// every input would make each run slow. Callers empty it before use.
inline CDbPhoneCtrl& FuzzStore() {
    struct Holder {
        Holder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "pbfuzz-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                std::abort();
            }
            directory = pattern;
            store = std::make_unique<CDbPhoneCtrl>(directory);
            if (!store->HasDatabase()) {
                std::abort();
            }
        }
        ~Holder() {
            store.reset();
            std::error_code ec;
            std::filesystem::remove_all(directory, ec);
        }
        std::string directory;
        std::unique_ptr<CDbPhoneCtrl> store;
    };
    static Holder holder;
    return *holder.store;
}
