#pragma once

#include <QString>

// The reading conversion of the data layer (data/HalfWidthKana.h) for texts of the widgets: hiragana and
// full-width katakana become half-width katakana with the sound marks split off (が -> ｶﾞ), and full-width
// ASCII and Japanese punctuation become their half-width forms (ー -> ｰ, 。 -> ｡, Ａ -> A). Characters
// without a half-width form (kanji, 〜) stay as they are, so a check can refuse them. User-interface thread.
QString ToHalfWidthKana(const QString& text);

// True when the text is a reading as an input method shows it before conversion: kana (either width),
// the sound and prolonged-sound marks, Japanese punctuation, spaces and digits, and nothing else. A text
// with a Latin letter (a consonant still waiting for its vowel) or a kanji is not a reading.
bool IsKanaReading(const QString& text);
