#include "data/files/PhonebookBackups.h"

#include "data/entry/CsvLine.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/WorkDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <tuple>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExtension = ".csv";
// A backup holds at most 1000 lines of bounded fields; anything far larger in the folder is not one.
constexpr std::size_t kReadLimit = 4u << 20;
// Names tried within one second before giving up: more backups than could ever be kept.
constexpr int kMaxSequence = 1000;

std::string& DefaultOverride() {
    static std::string directory;
    return directory;
}

// The digits of text[at, at + count) as a number; -1 when one is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::string FileName(const std::tm& local, PhonebookBackups::Kind kind, int sequence) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string name = std::string(stamp) + "-" + PhonebookBackups::KindWord(kind);
    if (sequence > 1) {
        name += '-';
        name += std::to_string(sequence);
    }
    return name + std::string(kExtension);
}

// Newest first: by the time in the name, then the later of two names taken in the same second.
bool Newer(const PhonebookBackups::Backup& a, const PhonebookBackups::Backup& b) {
    return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second, a.sequence, a.fileName) >
           std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second, b.sequence, b.fileName);
}

} // namespace

PhonebookBackups::PhonebookBackups(std::string directory) : directory_(std::move(directory)) {}

std::string PhonebookBackups::DefaultDirectory() {
    if (!DefaultOverride().empty()) {
        return DefaultOverride();
    }
    return platform::UserDataDirectory() + "/brisolet-phonebook/backups";
}

void PhonebookBackups::SetDefaultDirectory(std::string directory) {
    DefaultOverride() = std::move(directory);
}

const char* PhonebookBackups::KindWord(Kind kind) {
    return kind == Kind::Download ? "download" : "before-upload";
}

bool PhonebookBackups::ParseName(const std::string& fileName, Backup& backup) {
    std::string_view name = fileName;
    // YYYYMMDD-HHMMSS-kind[-N].csv
    if (name.size() < 16 + kExtension.size() || !name.ends_with(kExtension) || name[8] != '-' || name[15] != '-') {
        return false;
    }
    Backup parsed;
    parsed.year = Digits(name, 0, 4);
    parsed.month = Digits(name, 4, 2);
    parsed.day = Digits(name, 6, 2);
    parsed.hour = Digits(name, 9, 2);
    parsed.minute = Digits(name, 11, 2);
    parsed.second = Digits(name, 13, 2);
    if (parsed.year < 0 || parsed.month < 1 || parsed.month > 12 || parsed.day < 1 || parsed.day > 31 ||
        parsed.hour < 0 || parsed.hour > 23 || parsed.minute < 0 || parsed.minute > 59 || parsed.second < 0 ||
        parsed.second > 60) {
        return false;
    }
    std::string_view rest = name.substr(16, name.size() - 16 - kExtension.size());
    bool known = false;
    for (Kind kind : {Kind::Download, Kind::BeforeUpload}) {
        const std::string_view word = KindWord(kind);
        if (!rest.starts_with(word)) {
            continue;
        }
        const std::string_view suffix = rest.substr(word.size());
        if (suffix.empty()) {
            known = true;
        } else if (suffix.size() >= 2 && suffix.size() <= 5 && suffix[0] == '-' && suffix[1] != '0') {
            parsed.sequence = Digits(suffix, 1, suffix.size() - 1);
            known = parsed.sequence >= 2;
        }
        if (known) {
            parsed.kind = kind;
            break;
        }
    }
    if (!known) {
        return false;
    }
    parsed.fileName = fileName;
    backup = std::move(parsed);
    return true;
}

PhonebookBackups::Kept PhonebookBackups::Keep(const std::vector<PhoneEntry>& entries, Kind kind) const {
    return Keep(entries, kind, platform::Clock::Get().WallTime());
}

PhonebookBackups::Kept PhonebookBackups::Keep(const std::vector<PhoneEntry>& entries, Kind kind,
                                              std::time_t when) const {
    Kept kept;
    errno = 0;
    if (!platform::EnsurePrivateDirectoryTree(directory_)) {
        kept.error = "cannot use the folder " + directory_ + ": " +
                     (errno != 0 ? std::string(std::strerror(errno)) : "it is not a folder of this user's own");
        return kept;
    }
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) {
        kept.error = "cannot name a backup: the date is out of range";
        return kept;
    }
    std::string text;
    text.reserve(entries.size() * 96);
    for (const PhoneEntry& entry : entries) {
        AppendEntryLine(text, entry, true);
    }
    for (int sequence = 1; sequence <= kMaxSequence; ++sequence) {
        const std::string path = directory_ + "/" + FileName(local, kind, sequence);
        std::string error;
        switch (platform::CreateFileAtomically(path, text, 0600, error)) {
        case platform::CreateStatus::Created:
            kept.path = path;
            Prune(path);
            return kept;
        case platform::CreateStatus::Exists:
            continue; // never over another backup: the next name
        case platform::CreateStatus::Failed:
            kept.error = error;
            return kept;
        }
    }
    kept.error = "cannot name a backup in " + directory_ + ": every name of this second is taken";
    return kept;
}

std::vector<PhonebookBackups::Backup> PhonebookBackups::List() const {
    std::vector<Backup> backups;
    std::error_code ec;
    for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        if (!fs::is_regular_file(it->symlink_status(statusError))) {
            continue;
        }
        Backup backup;
        if (ParseName(it->path().filename().string(), backup)) {
            backup.path = it->path().string();
            backups.push_back(std::move(backup));
        }
    }
    std::sort(backups.begin(), backups.end(), Newer);
    return backups;
}

PhonebookBackups::Contents PhonebookBackups::Read(const std::string& path, std::size_t names) {
    Contents contents;
    std::string bytes;
    std::string error;
    if (platform::ReadWholeFile(path, bytes, error, kReadLimit) != platform::ReadStatus::Ok) {
        return contents;
    }
    contents.readable = true;
    std::string_view rest = bytes;
    FieldList fields;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        ++contents.entries;
        if (contents.firstNames.size() < names) {
            SplitLine(line, fields, true);
            contents.firstNames.push_back(fields.size() > 1 ? fields[1] : std::string());
        }
    }
    return contents;
}

void PhonebookBackups::Prune(const std::string& keep) const {
    const std::vector<Backup> backups = List();
    // Oldest first; a backup that cannot be removed just stays.
    for (std::size_t i = backups.size(); i > kKept; --i) {
        const Backup& old = backups[i - 1];
        if (old.path != keep) {
            std::error_code ec;
            fs::remove(old.path, ec);
        }
    }
}
