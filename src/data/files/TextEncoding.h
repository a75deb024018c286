#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The encodings in which text files reach the program (its own Shift-JIS, the UTF-8 of phones and mail
// programs, the UTF-16 of a spreadsheet's "Unicode text") and the conversions between them. No Qt; any thread.

// How bytes read as UTF-8.
struct Utf8Shape {
    bool valid = true;         // every sequence is well-formed UTF-8 (no overlong form, no surrogate)
    bool multiByte = false;    // at least one character of two to four bytes
    bool longSequence = false; // at least one character of three or four bytes
};
Utf8Shape ExamineUtf8(std::string_view bytes);

// True when every byte sequence is a character of code page 932.
bool IsValidCp932(std::string_view bytes);

enum class TextEncoding { ShiftJis, Utf8, Utf16LE, Utf16BE };

struct DetectedEncoding {
    TextEncoding encoding = TextEncoding::ShiftJis;
    std::size_t bomLength = 0; // bytes of the byte-order mark at the start
};

// The encoding of a text file written by a person or a program in Japan. A byte-order mark decides (none of
// them can start a Shift-JIS file). Without one, bytes that are valid UTF-8 and hold multi-byte characters are
// UTF-8, with one exception that keeps every Shift-JIS file read as it always was: bytes that are valid code
// page 932 too are UTF-8 only when they hold a character of three or four bytes, the length of every kana and
// kanji in UTF-8. Shift-JIS can look like two-byte UTF-8 when its only non-ASCII characters are half-width
// katakana in pairs (ﾅｶ is C5 B6, Ŷ in UTF-8); a three-byte UTF-8 character needs a rare level-2 kanji with
// a second byte from 0x80 to 0xBF followed by a byte of that range, and the whole file valid besides.
// Anything else is Shift-JIS.
DetectedEncoding DetectEncoding(std::string_view bytes);

// UTF-8 text made from other bytes: sequences the encoding does not define are left out and counted.
struct DecodedText {
    std::string utf8;
    std::size_t badBytes = 0;
};
DecodedText Utf8FromCp932(std::string_view cp932);
DecodedText Utf8FromUtf16(std::string_view bytes, bool bigEndian);
// Valid UTF-8 as it is; any ill-formed sequence left out and counted.
DecodedText CheckedUtf8(std::string_view bytes);
// The whole text of a file as UTF-8, in the encoding DetectEncoding finds, its byte-order mark removed.
DecodedText DecodeTextFile(std::string_view bytes, DetectedEncoding* detected = nullptr);

// A character that code page 932 cannot hold, where it was.
struct LostCharacter {
    int line = 0;          // from 1, counted at LF
    std::string character; // UTF-8

    bool operator==(const LostCharacter&) const = default;
};

// Shift-JIS made from UTF-8: every character that code page 932 cannot hold is left out, never replaced by
// another; the first maxListed of them are listed and all are counted.
struct ShiftJisConversion {
    std::string bytes;
    std::vector<LostCharacter> lost;
    std::size_t lostCount = 0;
};
ShiftJisConversion ShiftJisFromUtf8(std::string_view utf8, std::size_t maxListed = 1000);

// The bytes of a phonebook file (to open, or to import with the program's own layout) made Shift-JIS in place:
// a file DetectEncoding finds in UTF-8 or UTF-16 is converted and its byte-order mark removed; a Shift-JIS
// file is left exactly as it is.
struct PhonebookEncoding {
    bool converted = false;
    TextEncoding from = TextEncoding::ShiftJis;
    std::vector<LostCharacter> lost; // characters left out because Shift-JIS cannot hold them
    std::size_t lostCount = 0;
    std::size_t badBytes = 0; // bytes the file's own encoding does not define (after its byte-order mark)
};
PhonebookEncoding MakePhonebookShiftJis(std::string& bytes);

// The length of the UTF-8 character that starts with this byte: 1 to 4, or 0 for a byte that starts none.
std::size_t Utf8SequenceLength(unsigned char lead);
