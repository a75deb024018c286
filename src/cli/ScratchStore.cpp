#include "cli/ScratchStore.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

ScratchStore::ScratchStore() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        base = "/tmp";
    }
    std::string pattern = (base / "phonebook-cli-XXXXXX").string();
    if (!mkdtemp(pattern.data())) { // mode 0700
        throw std::runtime_error("cannot make a temporary directory in " + base.string());
    }
    directory_ = pattern;
    store_ = std::make_unique<CDbPhoneCtrl>(directory_);
    if (!store_->HasDatabase()) {
        store_.reset();
        std::filesystem::remove_all(directory_, ec);
        throw std::runtime_error("cannot set up a phonebook store in " + pattern);
    }
}

ScratchStore::~ScratchStore() {
    store_.reset(); // deletes its database first
    std::error_code ec;
    std::filesystem::remove_all(directory_, ec);
}
