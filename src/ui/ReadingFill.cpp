#include "ui/ReadingFill.h"

#include "desktop/HalfWidthKana.h"

#include <QInputMethodEvent>

std::optional<QString> ReadingFill::Feed(const QInputMethodEvent& event) {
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
        }
    }
    return result;
}

void ReadingFill::Reset() {
    composing_ = false;
    kanaPreedit_.clear();
}
