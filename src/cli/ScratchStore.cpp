/*
 * Builds a phonebook store inside a fresh private temporary directory and takes both down in
 * order. The constructor sweeps directories with the prefix, makes a new one, opens the store
 * there and checks its table, throwing on failure. The destructor releases the store before its
 * directory.
 */
#include "cli/ScratchStore.h"

#include "data/entry/StoreResult.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

constexpr const char* kPrefix = "phonebook-cli-";

// Falls back to /tmp when the system's temporary directory cannot be found.
std::string TemporaryBase() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : base.string();
}

} // namespace

ScratchStore::ScratchStore() {
    const std::string base = TemporaryBase();
    platform::ScratchDirectory::SweepStale(base, kPrefix);
    directory_ = std::make_unique<platform::ScratchDirectory>(base, kPrefix);
    store_ = std::make_unique<CDbPhoneCtrl>(directory_->path());
    if (int code = store_->EnsureTable()) {
        const std::string why =
            code == StoreResult::NoDatabase ? "the store got no database file" : StoreResult::Describe(code);
        throw std::runtime_error("cannot set up a phonebook store in " + directory_->path() + ": " + why +
                                 " (is the disk full, or the file size limited?)");
    }
}

ScratchStore::~ScratchStore() {
    store_.reset(); // deletes its database first
    directory_.reset();
}
