#include "data/entry/ReadingGuess.h"

#include "data/entry/HalfWidthKana.h"
#include "data/entry/ShiftJis.h"
#include "platform/ShiftJisCodec.h"

#include <mecab.h>

#include <algorithm>

namespace {

// A reading made only of half-width katakana (with their marks and punctuation).
bool AllKana(std::string_view reading) {
    return std::all_of(reading.begin(), reading.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0xA1 && b <= 0xDF;
    });
}

// A part that reads as itself: kana, or ASCII letters and digits, after the half-width conversion.
bool ReadsAsItself(std::string_view reading) {
    return std::all_of(reading.begin(), reading.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b >= 0xA1 && b <= 0xDF) || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    });
}

// The eighth comma-separated field of an IPA dictionary feature: the katakana reading ("*" when unknown;
// unknown words have only seven fields).
std::string_view ReadingField(std::string_view feature) {
    constexpr int kReadingField = 7;
    for (int field = 0; field < kReadingField; ++field) {
        const std::size_t comma = feature.find(',');
        if (comma == std::string_view::npos) {
            return {};
        }
        feature.remove_prefix(comma + 1);
    }
    return feature.substr(0, feature.find(','));
}

bool IsUtf8Charset(std::string_view charset) {
    return charset == "UTF-8" || charset == "utf-8" || charset == "UTF8" || charset == "utf8";
}

// The words of a Shift-JIS name: the runs between half- and full-width spaces.
std::vector<std::string_view> Words(std::string_view name) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos <= name.size();) {
        const std::size_t length = pos < name.size() ? CharLengthAt(name, pos) : 1;
        const bool space = pos == name.size() || name[pos] == ' ' || name.substr(pos, length) == "\x81\x40";
        if (space) {
            if (pos > start) {
                words.push_back(name.substr(start, pos - start));
            }
            start = pos + length;
        }
        pos += length;
    }
    return words;
}

} // namespace

struct ReadingGuess::Mecab {
    struct ModelDeleter {
        void operator()(mecab_model_t* m) const { mecab_model_destroy(m); }
    };
    struct TaggerDeleter {
        void operator()(mecab_t* t) const { mecab_destroy(t); }
    };
    struct LatticeDeleter {
        void operator()(mecab_lattice_t* l) const { mecab_lattice_destroy(l); }
    };
    // Declared in this order so the lattice and the tagger go before their model.
    std::unique_ptr<mecab_model_t, ModelDeleter> model;
    std::unique_ptr<mecab_t, TaggerDeleter> tagger;
    std::unique_ptr<mecab_lattice_t, LatticeDeleter> lattice;
};

std::vector<ReadingGuess::Dictionary> ReadingGuess::DebianDictionaries() {
    return {{"/dev/null", "/var/lib/mecab/dic/ipadic-utf8"}, {"/etc/mecabrc", ""}};
}

ReadingGuess::ReadingGuess(std::vector<Dictionary> dictionaries) : dictionaries_(std::move(dictionaries)) {}

ReadingGuess::~ReadingGuess() = default;

ReadingGuess& ReadingGuess::Shared() {
    static ReadingGuess guess;
    return guess;
}

bool ReadingGuess::DictionaryOpened() const {
    return mecab_ != nullptr;
}

bool ReadingGuess::OpenDictionary() {
    if (openTried_) {
        return mecab_ != nullptr;
    }
    openTried_ = true;
    std::string errors;
    for (const Dictionary& dictionary : dictionaries_) {
        std::vector<std::string> args{"mecab", "-r", dictionary.resourceFile};
        if (!dictionary.directory.empty()) {
            args.insert(args.end(), {"-d", dictionary.directory});
        }
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        const std::string place = dictionary.directory.empty() ? dictionary.resourceFile : dictionary.directory;
        auto mecab = std::make_unique<Mecab>();
        mecab->model.reset(mecab_model_new(static_cast<int>(argv.size()), argv.data()));
        if (!mecab->model) {
            errors += place + ": " + mecab_strerror(nullptr) + "\n";
            continue;
        }
        const mecab_dictionary_info_t* info = mecab_model_dictionary_info(mecab->model.get());
        if (!info || !info->charset || !IsUtf8Charset(info->charset)) {
            // MeCab does not convert: a dictionary in another encoding would misread every name.
            errors += place + ": the dictionary is in " + (info && info->charset ? info->charset : "an unknown") +
                      " encoding, not UTF-8\n";
            continue;
        }
        mecab->tagger.reset(mecab_model_new_tagger(mecab->model.get()));
        mecab->lattice.reset(mecab_model_new_lattice(mecab->model.get()));
        if (!mecab->tagger || !mecab->lattice) {
            errors += place + ": " + mecab_strerror(nullptr) + "\n";
            continue;
        }
        mecab_ = std::move(mecab);
        dictionaryError_.clear();
        return true;
    }
    dictionaryError_ = errors.empty() ? std::string("no dictionary is configured\n") : errors;
    return false;
}

ReadingGuess::Result ReadingGuess::Guess(std::string_view name) {
    Result result;
    std::string reading;
    // Every character reads as at least one byte, so the start of a long name gives the whole 16 bytes; the
    // rest would only cost the dictionary time and memory (a name of megabytes took seconds and hundreds of
    // megabytes).
    const std::string start = CutToBytes(name, kGuessedNameBytes);
    for (std::string_view word : Words(start)) {
        if (!reading.empty()) {
            reading += ' ';
        }
        if (!ReadWord(platform::ShiftJisCodec::ToUtf8(word), reading, result)) {
            return result;
        }
    }
    if (reading.empty()) {
        return result; // NoName
    }
    result.outcome = Outcome::Guessed;
    result.reading = CutReading(reading);
    return result;
}

bool ReadingGuess::ReadWord(std::string_view word, std::string& reading, Result& result) {
    if (std::optional<std::string> itself = ReadingCharsOf(word); itself && ReadsAsItself(*itself)) {
        reading += *itself; // no dictionary needed
        return true;
    }
    if (!OpenDictionary()) {
        result.outcome = Outcome::NoDictionary;
        result.unreadable = platform::ShiftJisCodec::FromUtf8(word).value_or(std::string());
        return false;
    }
    return ReadWithDictionary(word, reading, result);
}

bool ReadingGuess::ReadWithDictionary(std::string_view word, std::string& reading, Result& result) {
    mecab_lattice_t* lattice = mecab_->lattice.get();
    // A part without a reading is named by its whole word: the dictionary splits a word it does not know (小鳥遊)
    // into pieces, and the last piece alone (遊) would tell the user nothing.
    const auto unreadable = [&] {
        result.outcome = Outcome::Unreadable;
        result.unreadable = platform::ShiftJisCodec::FromUtf8(word).value_or(std::string());
        return false;
    };
    mecab_lattice_set_sentence2(lattice, word.data(), word.size());
    if (!mecab_parse_lattice(mecab_->tagger.get(), lattice)) {
        return unreadable();
    }
    for (const mecab_node_t* node = mecab_lattice_get_bos_node(lattice); node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE) {
            continue;
        }
        const std::string_view surface(node->surface, node->length);
        if (std::optional<std::string> itself = ReadingCharsOf(surface); itself && ReadsAsItself(*itself)) {
            reading += *itself;
            continue;
        }
        const std::string_view field = ReadingField(node->feature ? node->feature : "");
        std::optional<std::string> read = field.empty() || field == "*" ? std::nullopt : ReadingCharsOf(field);
        if (!read || read->empty() || !AllKana(*read)) {
            return unreadable();
        }
        reading += *read;
    }
    return true;
}
