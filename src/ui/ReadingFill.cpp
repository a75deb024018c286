#include "ui/ReadingFill.h"

#include "data/entry/PhoneEntry.h"
#include "desktop/HalfWidthKana.h"
#include "ui/FieldText.h"

#include <QInputMethodEvent>

#include <algorithm>

namespace {

// A preedit ending in the n that waits for its vowel (かとうけｎ): converted now, it is ん.
std::optional<QString> WithPendingN(const QString& preedit) {
    if (preedit.size() < 2 || (!preedit.endsWith(QChar(0xFF4E)) && !preedit.endsWith(QLatin1Char('n')))) {
        return std::nullopt;
    }
    const QString kana = preedit.chopped(1);
    return IsKanaReading(kana) ? std::optional<QString>(kana + QChar(0x3093)) : std::nullopt;
}

} // namespace

void ReadingFill::Start(const QString& name, const QString& reading) {
    Reset();
    segments_.clear();
    if (!name.isEmpty()) {
        segments_.push_back({name, std::nullopt, true, true});
    }
    prefix_ = reading;
    prefixOfName_ = !name.isEmpty() && !reading.isEmpty();
    lastPut_ = reading;
    userReading_ = false;
}

std::optional<QString> ReadingFill::CompositionReading(const QInputMethodEvent& event) {
    const QString& preedit = event.preeditString();
    const QString& commit = event.commitString();
    std::optional<QString> result;
    if (!commit.isEmpty()) {
        const QString reading = !kanaPreedit_.isEmpty() ? kanaPreedit_ : (IsKanaReading(commit) ? commit : QString());
        if (!reading.isEmpty()) {
            result = ToHalfWidthKana(reading);
        }
        Reset();
    } else if (composing_ && preedit.isEmpty()) {
        Reset(); // cancelled, or every character of the preedit deleted
    }
    if (!preedit.isEmpty()) {
        // A commit that comes with a new preedit ends one composition and starts the next.
        composing_ = true;
        if (IsKanaReading(preedit)) {
            kanaPreedit_ = preedit;
        } else if (const std::optional<QString> withN = WithPendingN(preedit)) {
            kanaPreedit_ = *withN; // Mozc converts the pending n as ん
        }
    }
    return result;
}

std::optional<QString> ReadingFill::Feed(const QInputMethodEvent& event, const QString& name, const QString& reading) {
    std::optional<QString> changed = NameChanged(name, reading);
    const std::optional<QString> composed = CompositionReading(event);
    if (composed && !event.commitString().isEmpty()) {
        Explain(event.commitString(), *composed);
        return Put(changed.value_or(reading));
    }
    return changed;
}

void ReadingFill::Explain(const QString& committed, const QString& reading) {
    // The field took the commit in before this event arrived: it is (the end of) a segment of unknown reading.
    for (auto segment = segments_.rbegin(); segment != segments_.rend(); ++segment) {
        if (segment->reading || !segment->text.endsWith(committed)) {
            continue;
        }
        const QString rest = segment->text.chopped(committed.size());
        const bool opened = segment->opened;
        auto at = segments_.erase(std::next(segment).base());
        at = segments_.insert(at, {committed, reading, true});
        if (!rest.isEmpty()) {
            segments_.insert(at, {rest, std::nullopt, true, opened});
        }
        return;
    }
}

std::optional<QString> ReadingFill::NameChanged(const QString& name, const QString& reading) {
    QString old;
    for (const Segment& segment : segments_) {
        old += segment.text;
    }
    if (name != old) {
        // The segments wholly before the change and wholly after it keep their readings; what lies between is
        // text of unknown reading (typed, pasted, or what is left of a committed word cut in part).
        const qsizetype shorter = std::min(old.size(), name.size());
        qsizetype same = 0;
        while (same < shorter && old[same] == name[same]) {
            ++same;
        }
        qsizetype sameEnd = 0;
        while (sameEnd < shorter - same && old[old.size() - 1 - sameEnd] == name[name.size() - 1 - sameEnd]) {
            ++sameEnd;
        }
        std::size_t head = 0;
        qsizetype headLength = 0;
        while (head < segments_.size() && headLength + segments_[head].text.size() <= same) {
            headLength += segments_[head++].text.size();
        }
        std::size_t tail = segments_.size();
        qsizetype tailLength = 0;
        while (tail > head && tailLength + segments_[tail - 1].text.size() <= sameEnd) {
            tailLength += segments_[--tail].text.size();
        }
        // The text between holds some of the name the dialog opened with when a replaced segment of it reaches
        // into the unchanged start or end.
        bool opened = false;
        qsizetype start = headLength;
        for (std::size_t i = head; i < tail; ++i) {
            const qsizetype end = start + segments_[i].text.size();
            opened = opened || (segments_[i].opened && (start < same || end > old.size() - sameEnd));
            start = end;
        }
        std::vector<Segment> kept(segments_.begin(), segments_.begin() + static_cast<std::ptrdiff_t>(head));
        const QString between = name.mid(headLength, name.size() - headLength - tailLength);
        if (!between.isEmpty()) {
            kept.push_back({between, std::nullopt, true, opened});
        }
        kept.insert(kept.end(), segments_.begin() + static_cast<std::ptrdiff_t>(tail), segments_.end());
        segments_ = std::move(kept);
    }
    return Put(reading);
}

bool ReadingFill::WantsGuess(const QString& reading) const {
    if (userReading_ || !prefix_.isEmpty() || reading != lastPut_) {
        return false; // a reading the user typed, or one the entry had
    }
    return std::any_of(segments_.begin(), segments_.end(), [](const Segment& s) { return !s.reading; });
}

void ReadingFill::Guessed(const QString& name, const QString& reading) {
    segments_.clear();
    segments_.push_back({name, reading, true});
    prefix_.clear();
    prefixOfName_ = false;
    lastPut_ = reading;
}

void ReadingFill::Reset() {
    composing_ = false;
    kanaPreedit_.clear();
}

QString ReadingFill::ReadingText() const {
    QString text = prefix_;
    for (const Segment& segment : segments_) {
        if (segment.reading && segment.shown) {
            text += *segment.reading;
        }
    }
    return FieldText::CutToBytes(text, kReadingMaxBytes);
}

std::optional<QString> ReadingFill::Put(const QString& reading) {
    if (reading != lastPut_) {
        // The user changed the reading field: it is theirs as it is now, and the fill only adds after it.
        userReading_ = true;
        prefix_ = reading;
        prefixOfName_ = false;
        for (Segment& segment : segments_) {
            segment.shown = false;
        }
    }
    if (prefixOfName_ && std::none_of(segments_.begin(), segments_.end(), [](const Segment& s) { return s.opened; }) &&
        std::any_of(segments_.begin(), segments_.end(), [](const Segment& s) { return s.reading.has_value(); })) {
        // Nothing is left of the name the dialog opened with, and the input method typed a new one: the entry's
        // reading went with its name, and the reading follows the new compositions. (A name replaced otherwise
        // keeps the entry's reading, as it did.)
        prefix_.clear();
        prefixOfName_ = false;
    }
    lastPut_ = ReadingText();
    if (lastPut_ == reading) {
        return std::nullopt;
    }
    return lastPut_;
}
