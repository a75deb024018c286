#pragma once

#include <QString>

#include <optional>
#include <vector>

class QInputMethodEvent;

// The reading of the entry dialog's name as the input method typed it. It follows the compositions of the name
// field and keeps which reading came with which committed text, so that the reading field follows the name:
// - the reading of a composition is the last preedit that was all kana before the conversion replaced it (a
//   preedit with a Latin letter is a consonant still waiting for its vowel), a pending n counting as ん
//   (かとうけｎ converted is かとうけん), or the committed text itself when it is kana;
// - each reading is added to the reading field as half-width katakana, cut to 16 bytes, after what the field
//   held when the dialog opened or the user last typed in it; the reading the dialog opened with goes once
//   every character of the name it opened with is deleted and a composition typed a new one, unless the user
//   typed in the reading field;
// - deleting committed text from the name deletes its reading from the field;
// - text no composition explains (typed without the input method, pasted, a committed word cut in part) makes
//   WantsGuess true once the reading field holds nothing but what this fill put there: the dialog then puts
//   the guess from the whole name in its place when the name field loses the focus.
// A composition starts with the first non-empty preedit and ends with a commit, or with an empty preedit when
// it was cancelled. User-interface thread only.
class ReadingFill {
public:
    // Starts over for a name field holding name (whose reading is not known) and a reading field holding
    // reading.
    void Start(const QString& name, const QString& reading);
    // One input-method event of the name field, after the field handled it; name and reading: the two fields'
    // texts now. The reading field's new text when the event committed text with a reading.
    std::optional<QString> Feed(const QInputMethodEvent& event, const QString& name, const QString& reading);
    // The name's text changed; the reading field's new text when text whose reading the fill added was deleted.
    std::optional<QString> NameChanged(const QString& name, const QString& reading);
    // True when the name holds text that no composition explains and the reading field holds only what the
    // fill put there, if anything: the guess from the whole name should take the reading's place.
    bool WantsGuess(const QString& reading) const;
    // The dialog put the guess for the whole name into the reading field: it is the name's reading now.
    void Guessed(const QString& name, const QString& reading);
    // Forgets a composition in progress (the name field lost the focus).
    void Reset();

    bool Composing() const { return composing_; }

private:
    // A part of the name: text committed by one composition with its reading, or text of unknown reading.
    struct Segment {
        QString text;
        std::optional<QString> reading; // half-width
        bool shown = true;              // its reading is in the reading field after prefix_ (not inside prefix_)
        bool opened = false;            // holds text of the name the dialog opened with
    };

    // The reading of the composition an event ended, if it had one.
    std::optional<QString> CompositionReading(const QInputMethodEvent& event);
    // The committed text took the place of the end of a segment of unknown reading: it is a segment of its own.
    void Explain(const QString& committed, const QString& reading);
    // What the reading field holds when it is the fill's: prefix_ and the readings shown, cut to 16 bytes.
    QString ReadingText() const;
    // The reading field's new text, when it is the fill's and differs.
    std::optional<QString> Put(const QString& reading);

    bool composing_ = false;
    QString kanaPreedit_; // the reading of the last all-kana preedit of the composition in progress
    std::vector<Segment> segments_;
    QString prefix_;            // what the reading field held before the fill added to it
    bool prefixOfName_ = false; // prefix_ is the reading the dialog opened with, beside a name
    QString lastPut_;           // what the reading field held when the fill last saw it as its own
    bool userReading_ = false;  // the user typed in the reading field: no guess takes its place
};
