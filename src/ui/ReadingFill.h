#pragma once

#include <QString>

#include <optional>

class QInputMethodEvent;

// Follows the input method's compositions in the name field of the entry dialog and collects the reading of
// each: the last preedit that was all kana before the conversion replaced it (a preedit with a Latin letter
// is a consonant still waiting for its vowel, not a reading), or the committed text itself when it is kana.
// When a composition ends, Feed hands back its reading as half-width katakana for the dialog to append to
// the reading field. A composition starts with the first non-empty preedit and ends with a commit, or with
// an empty preedit when it was cancelled. User-interface thread only.
class ReadingFill {
public:
    // One input-method event of the name field; the half-width reading of the composition it ended, if the
    // composition had one.
    std::optional<QString> Feed(const QInputMethodEvent& event);
    // Forgets a composition in progress (the name field lost the focus).
    void Reset();

    bool Composing() const { return composing_; }

private:
    bool composing_ = false;
    QString kanaPreedit_; // the last all-kana preedit of the composition in progress
};
