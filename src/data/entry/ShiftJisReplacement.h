#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text from outside (contacts of phones and mail programs) made Shift-JIS for the terminal, keeping what the
// writer meant where code page 932 cannot hold a character:
// - a letter with a plain form becomes it: accents and other marks go (José -> Jose, Müller -> Muller,
//   Ångström -> Angstrom), letters without a mark to take off are spelled out (ß -> ss, æ -> ae, ø -> o,
//   ł -> l, đ -> d, þ -> th), compatibility forms become their usual ones (ﬁ -> fi, the CJK compatibility
//   ideographs -> the unified ones);
// - a name's variant outside code page 932 becomes the usual form by the table kNameVariants (𠮷 -> 吉);
// - anything else (emoji, Hangul, rare kanji) is removed.
// Each change is reported, so that nothing changes unseen. No Qt; any thread.

struct CharacterChange {
    std::string from; // UTF-8, one character
    std::string to;   // UTF-8; empty when the character was removed

    bool operator==(const CharacterChange&) const = default;
};

struct ShiftJisFit {
    std::string bytes;                    // Shift-JIS
    std::vector<CharacterChange> changes; // each character changed, once, in order of first appearance
};

ShiftJisFit FitToShiftJis(std::string_view utf8);

// A character as warnings show it, readable without a font that has it: "𠮷 (U+20BB7)", "é (U+00E9)"; a
// control character by its code point alone ("U+000A").
std::string CharacterWithCodePoint(std::string_view utf8Character);

// The changes as a warning lists them: "é (U+00E9) → e, 😀 (U+1F600)" (a removed character alone); the
// first ten, then "…".
std::string ChangesText(const std::vector<CharacterChange>& changes);
