#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Guesses the reading of a name, as the terminal files entries by it: MeCab with the IPA dictionary reads
// the kanji, and the guess is made of ReadingChars only. Each word of the name is read separately (words
// are parted by half- or full-width spaces, which the reading keeps as one half-width space): kana are read
// as themselves, ASCII letters and digits (either width) are kept as they are, and any other part takes the
// dictionary's katakana reading. The result is cut to 16 bytes without parting a kana from its sound mark.
//
// No guess rather than a wrong one: when a word of the name has a part without a kana reading in the
// dictionary (a rare kanji, a symbol), there is no guess and the word is named. Only the first
// kGuessedNameBytes of a name are read: they give a reading longer than the 16 bytes kept.
//
// The dictionary is opened on the first name that needs it, never before; names of kana, letters and
// digits alone need none. One object per thread; the program and the command line share Shared() on their
// one user thread.
class ReadingGuess {
public:
    static constexpr std::size_t kGuessedNameBytes = 64;

    enum class Outcome {
        Guessed,      // reading holds the guess
        NoName,       // the name is empty or spaces only
        Unreadable,   // a part of the name has no kana reading: unreadable names it
        NoDictionary, // a part of the name needs the dictionary, which could not be opened (DictionaryError)
    };
    struct Result {
        Outcome outcome = Outcome::NoName;
        std::string reading;    // Shift-JIS, ReadingChars only, at most 16 bytes; empty unless Guessed
        std::string unreadable; // Shift-JIS: the first word of the name with a part without a kana reading
    };

    // Where MeCab finds a dictionary: a resource file ("-r") and a dictionary directory ("-d", empty for the
    // one the resource file names).
    struct Dictionary {
        std::string resourceFile;
        std::string directory;
    };
    // Debian's: the UTF-8 IPA dictionary of mecab-ipadic-utf8 (without the user's ~/.mecabrc), else the
    // dictionary that MeCab's own /etc/mecabrc names, when it is a UTF-8 one.
    static std::vector<Dictionary> DebianDictionaries();

    explicit ReadingGuess(std::vector<Dictionary> dictionaries = DebianDictionaries());
    ~ReadingGuess();
    ReadingGuess(const ReadingGuess&) = delete;
    ReadingGuess& operator=(const ReadingGuess&) = delete;

    // The guess for a Shift-JIS name.
    Result Guess(std::string_view name);

    // Opens the dictionary unless that was tried before: true when it is open. Guess calls it when needed.
    bool OpenDictionary();
    bool DictionaryOpened() const;
    // Why the dictionary could not be opened: the places tried and MeCab's words. Empty until it failed.
    const std::string& DictionaryError() const { return dictionaryError_; }

    // The program's one guess, for the user-interface thread (or the command line's one thread).
    static ReadingGuess& Shared();

private:
    struct Mecab;
    // The reading of one word (UTF-8, no spaces) appended to reading; false with result set when it has none.
    bool ReadWord(std::string_view word, std::string& reading, Result& result);
    // The dictionary's katakana reading of each morpheme of the word, as ReadWord wants it.
    bool ReadWithDictionary(std::string_view word, std::string& reading, Result& result);

    std::vector<Dictionary> dictionaries_;
    std::unique_ptr<Mecab> mecab_;
    bool openTried_ = false;
    std::string dictionaryError_;
};
