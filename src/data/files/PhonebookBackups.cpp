/*
 * Keeps each terminal image as a pair of files under one time-stamped name, a ".csv" listing its
 * entries and a ".bin" holding the raw bytes, and it trims the folder to the newest kKept pairs.
 * Keep writes the pair and then calls Prune. Prune and List both rank the backups with Rank, which
 * uses the written-order note that WrittenOrder reads. Prune then rewrites that note. The folder
 * and the note are the only state shared between calls, and every file is created without
 * replacing an existing one.
 */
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
#include <unordered_map>

namespace {

namespace fs = std::filesystem;

// The data file's extension: ImagePathOf and ImagePath swap it for the image's, and ParseName
// requires it.
constexpr std::string_view kExtension = ".csv";
constexpr std::string_view kImageExtension = ".bin";
// The file names of the backups, oldest first, one a line: the order in which they were written.
constexpr const char* kOrderFile = ".written-order";
// A backup holds at most 1000 lines of bounded fields; anything far larger in the folder is not one.
constexpr std::size_t kReadLimit = 4u << 20;
// Names tried within one second before giving up: more backups than could ever be kept.
constexpr int kMaxSequence = 1000;

// A function-local static holds the override, so it is empty until SetDefaultDirectory fills it,
// and an empty value means the platform default is used.
std::string& DefaultOverride() {
    static std::string directory;
    return directory;
}

// The digits of text[at, at + count) as a number; -1 when one is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    // Reading past the end of text also counts as a non-digit, so a short name yields -1 rather
    // than a partial number.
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
    // Fields come from std::tm: tm_year counts from 1900 and tm_mon from 0, hence the additions;
    // the stamp is YYYYMMDD-HHMMSS, which ParseName reads back.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string name = std::string(stamp) + "-" + PhonebookBackups::KindWord(kind);
    // Sequence 1 is the plain name; sequence 3, for example, gives
    // "YYYYMMDD-HHMMSS-download-3.csv".
    if (sequence > 1) {
        name += '-';
        name += std::to_string(sequence);
    }
    return name + std::string(kExtension);
}

// Newest first: by the time in the name, then the later of two names taken in the same second.
bool Newer(const PhonebookBackups::Backup& a, const PhonebookBackups::Backup& b) {
    // std::tie compares the fields lexicographically, so equal times fall to sequence and then to
    // the file name, making the order total.
    return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second, a.sequence, a.fileName) >
           std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second, b.sequence, b.fileName);
}

std::string ImagePathOf(const std::string& path) {
    // Precondition: path ends with kExtension; only the last four characters are replaced.
    return path.substr(0, path.size() - kExtension.size()) + std::string(kImageExtension);
}

// The backups newest first: the last written first, as order (oldest first) has them; those it does not name
// after them, by the times in their names.
void Rank(std::vector<PhonebookBackups::Backup>& backups, const std::vector<std::string>& order) {
    // Each name in the note gets its 1-based position, so the last written has the highest rank,
    // and names the note lacks get 0.
    std::unordered_map<std::string, std::size_t> written;
    for (std::size_t i = 0; i < order.size(); ++i) {
        written[order[i]] = i + 1;
    }
    auto rank = [&written](const PhonebookBackups::Backup& b) {
        const auto it = written.find(b.fileName);
        return it == written.end() ? std::size_t{0} : it->second;
    };
    std::sort(backups.begin(), backups.end(), [&rank](const auto& a, const auto& b) {
        const std::size_t ra = rank(a);
        const std::size_t rb = rank(b);
        // A higher rank comes first, so noted backups precede unnoted ones, latest written first;
        // equal ranks (only the unnoted, rank 0) fall back to the times in their names.
        return ra != rb ? ra > rb : Newer(a, b);
    });
}

} // namespace

PhonebookBackups::PhonebookBackups(std::string directory) : directory_(std::move(directory)) {}

std::string PhonebookBackups::DefaultDirectory() {
    // Returned only when set; an empty override means "not set".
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
    // Second may be 60 to allow a leap second; day is checked only against 31, not against the
    // month.
    if (parsed.year < 0 || parsed.month < 1 || parsed.month > 12 || parsed.day < 1 || parsed.day > 31 ||
        parsed.hour < 0 || parsed.hour > 23 || parsed.minute < 0 || parsed.minute > 59 || parsed.second < 0 ||
        parsed.second > 60) {
        return false;
    }
    // rest is the text between the stamp's trailing dash and ".csv", e.g. "before-upload-12".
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
    // fileName keeps the name as given, while path and imagePath are left for the caller to set.
    parsed.fileName = fileName;
    backup = std::move(parsed);
    return true;
}

PhonebookBackups::Kept PhonebookBackups::Keep(const DeviceImage& image, Kind kind) const {
    return Keep(image, kind, platform::Clock::Get().WallTime());
}

PhonebookBackups::Kept PhonebookBackups::Keep(const DeviceImage& image, Kind kind, std::time_t when) const {
    Kept kept;
    // Any trouble with the folder is reported through kept.folder, and nothing is written.
    kept.folder = platform::MakePrivateDirectoryTree(directory_);
    if (!kept.folder.Ok()) {
        kept.error = kept.folder.Describe();
        return kept;
    }
    std::tm local{};
    // Failure here leaves nothing to name the file by; EOVERFLOW is reported as the errno-style
    // reason.
    if (localtime_r(&when, &local) == nullptr) {
        kept.error = "cannot name a backup: the date is out of range";
        kept.unwritten = directory_;
        kept.systemError = EOVERFLOW;
        return kept;
    }
    std::string text;
    const std::vector<PhoneEntry> entries = DeviceImageEntries(image, ImageRecords::All);
    // The reserve is an estimate of a line's length; AppendEntryLine grows the text as needed.
    text.reserve(entries.size() * 96);
    for (const PhoneEntry& entry : entries) {
        AppendEntryLine(text, entry, true);
    }
    const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
    // Each sequence tries a fresh name in the same second; at most kMaxSequence are tried.
    for (int sequence = 1; sequence <= kMaxSequence; ++sequence) {
        const std::string path = directory_ + "/" + FileName(local, kind, sequence);
        std::string error;
        int systemError = 0;
        // fail returns a copy of kept with the current error and errno, and names the file that
        // could not be written.
        auto fail = [&](const std::string& unwritten) {
            kept.error = error;
            kept.unwritten = unwritten;
            kept.systemError = systemError;
            return kept;
        };
        // CreateFileAtomically reports Exists instead of overwriting, so an earlier backup under
        // this name is never touched.
        switch (platform::CreateFileAtomically(path, text, 0600, error, &systemError)) {
        case platform::CreateStatus::Created:
            break;
        case platform::CreateStatus::Exists:
            continue; // never over another backup: the next name
        case platform::CreateStatus::Failed:
            return fail(path);
        }
        // The image goes under the same name; a file that has the image's name already takes the pair's name.
        const std::string imagePath = ImagePathOf(path);
        const platform::CreateStatus written =
            platform::CreateFileAtomically(imagePath, bytes, 0600, error, &systemError);
        if (written != platform::CreateStatus::Created) {
            std::error_code ec;
            // The data file just created is removed before the next name is tried or the call
            // fails, so a failed Keep leaves no unpaired ".csv".
            fs::remove(path, ec);
            if (written == platform::CreateStatus::Exists) {
                continue;
            }
            return fail(imagePath);
        }
        kept.path = path;
        kept.imagePath = imagePath;
        // Pruning comes only after both files exist, and it is told the new name so it never
        // removes it.
        Prune(path);
        return kept;
    }
    // All kMaxSequence names were taken; EEXIST is reported against the folder itself.
    kept.error = "cannot name a backup in " + directory_ + ": every name of this second is taken";
    kept.unwritten = directory_;
    kept.systemError = EEXIST;
    return kept;
}

std::vector<std::string> PhonebookBackups::WrittenOrder() const {
    std::string bytes;
    std::string error;
    std::vector<std::string> names;
    // An unreadable or missing note gives an empty order, and Rank then orders by the times in the
    // names.
    if (platform::ReadWholeFile(directory_ + "/" + kOrderFile, bytes, error, kReadLimit) != platform::ReadStatus::Ok) {
        return names;
    }
    for (std::string_view rest = bytes; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        // Blank lines, including the one after a final newline, add no name.
        if (const std::string_view name = rest.substr(0, end); !name.empty()) {
            names.emplace_back(name);
        }
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return names;
}

std::vector<PhonebookBackups::Backup> PhonebookBackups::List() const {
    std::vector<Backup> backups;
    std::error_code ec;
    // An error opening or advancing the iterator ends the listing quietly, so a missing folder
    // lists nothing.
    for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        // symlink_status does not follow links, so symbolic links and other non-regular entries
        // are never listed, and so never pruned.
        if (!fs::is_regular_file(it->symlink_status(statusError))) {
            continue;
        }
        Backup backup;
        if (ParseName(it->path().filename().string(), backup)) {
            backup.path = it->path().string();
            backup.imagePath = ImagePath(backup.path);
            backups.push_back(std::move(backup));
        }
    }
    Rank(backups, WrittenOrder());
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
    // Each non-empty line counts as one entry, and a trailing CR is dropped first so CRLF files
    // count the same.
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
            // The second field is taken as the name; a line with fewer fields contributes an empty
            // string, so firstNames stays aligned with the lines read.
            contents.firstNames.push_back(fields.size() > 1 ? fields[1] : std::string());
        }
    }
    return contents;
}

std::string PhonebookBackups::ImagePath(const std::string& path) {
    if (!path.ends_with(kExtension)) {
        return {};
    }
    std::string imagePath = ImagePathOf(path);
    std::error_code ec;
    // The image must be a regular file itself; a symbolic link of that name counts as no image.
    return fs::is_regular_file(fs::symlink_status(imagePath, ec)) ? imagePath : std::string();
}

bool PhonebookBackups::ReadImage(const std::string& imagePath, DeviceImage& image, std::string& error) {
    std::string bytes;
    if (platform::ReadWholeFile(imagePath, bytes, error, kDeviceImageSize + 1) != platform::ReadStatus::Ok) {
        return false;
    }
    // Any size other than kDeviceImageSize is refused, and image is left unchanged.
    if (bytes.size() != kDeviceImageSize) {
        error = imagePath + " is not a phonebook image: it holds " + std::to_string(bytes.size()) + " bytes, not " +
                std::to_string(kDeviceImageSize);
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return true;
}

void PhonebookBackups::Prune(const std::string& keep) const {
    const std::string keepName = fs::path(keep).filename().string();
    // The new backup is moved to the end of the order, so Rank places it first even if its name's
    // time is older than others.
    std::vector<std::string> order = WrittenOrder();
    std::erase(order, keepName);
    order.push_back(keepName);
    std::vector<Backup> backups = List();
    Rank(backups, order);
    // The oldest written beyond the newest kKept, with their images; a backup that cannot be removed just stays,
    // whole: its image goes only once the backup itself is gone.
    std::string kept;
    // The loop walks from the oldest (the end of the ranked list) to the newest, so the note it
    // builds comes out oldest first with keep last; an index above kKept means the backup is
    // beyond the newest kKept.
    for (std::size_t i = backups.size(); i > 0; --i) {
        const Backup& backup = backups[i - 1];
        if (i > kKept && backup.path != keep) {
            std::error_code ec;
            // A backup already gone also counts as removed, so its image is still cleared and its
            // name dropped from the note.
            if (fs::remove(backup.path, ec) || fs::symlink_status(backup.path, ec).type() == fs::file_type::not_found) {
                fs::remove(ImagePathOf(backup.path), ec);
                continue;
            }
        }
        // Every backup that stays, including one that could not be removed, is noted, so it is
        // tried again on the next prune.
        kept += backup.fileName + "\n";
    }
    // Without the note (it could not be written), the next Keep ranks the backups by the times in their names.
    platform::WriteFileAtomically(directory_ + "/" + kOrderFile, kept);
}
