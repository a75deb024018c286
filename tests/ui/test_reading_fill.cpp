#include "Typing.h"

#include "desktop/HalfWidthKana.h"
#include "ui/ReadingFill.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The conversion itself is the data layer's (test_half_width_kana): the widgets' texts go through it whole.
TEST(HalfWidthKana, WidgetTextsGoThroughTheDataLayersConversion) {
    EXPECT_EQ(ToHalfWidthKana(QString::fromUtf8("ヤマダ　たろう１")), QString::fromUtf8("ﾔﾏﾀﾞ ﾀﾛｳ1"));
    EXPECT_EQ(ToHalfWidthKana(QString::fromUtf8("山田")), QString::fromUtf8("山田"));
    EXPECT_EQ(ToHalfWidthKana(QString()), QString());
}

TEST(HalfWidthKana, ReadingsAreKanaMarksAndDigitsOnly) {
    for (const char* reading : {"やまだ", "ヤマダ", "ﾔﾏﾀﾞ", "きょう", "ー", "１２３", "やまだ たろう"}) {
        EXPECT_TRUE(IsKanaReading(QString::fromUtf8(reading))) << reading;
    }
    for (const char* other : {"", "やまｄ", "ｙ", "山田", "yamada", "やま田"}) {
        EXPECT_FALSE(IsKanaReading(QString::fromUtf8(other))) << other;
    }
}

// Feeds one event; the reading it hands back, or "-" when none.
std::string Feed(ReadingFill& fill, const QInputMethodEvent& event) {
    std::optional<QString> reading = fill.Feed(event);
    return reading ? reading->toStdString() : "-";
}

// A recorded sequence: each event a preedit ("p:") or a commit ("c:"), or an empty event (""), with what
// the fill hands back after each.
struct Sequence {
    const char* name;
    std::vector<std::pair<std::string, std::string>> steps;
};

TEST(ReadingFill, FollowsCompositions) {
    const Sequence sequences[] = {
        {"Mozc: yamada, Space, Return",
         {{"", "-"},
          {"p:ｙ", "-"},
          {"p:や", "-"},
          {"p:やｍ", "-"},
          {"p:やま", "-"},
          {"p:やまｄ", "-"},
          {"p:やまだ", "-"},
          {"p:山田", "-"},
          {"p:山田", "-"},
          {"c:山田", "ﾔﾏﾀﾞ"},
          {"", "-"}}},
        {"two compositions",
         {{"p:やまだ", "-"}, {"c:山田", "ﾔﾏﾀﾞ"}, {"p:たろう", "-"}, {"p:太郎", "-"}, {"c:太郎", "ﾀﾛｳ"}}},
        {"kana committed unconverted", {{"p:がっこう", "-"}, {"c:がっこう", "ｶﾞｯｺｳ"}}},
        {"katakana chosen before the commit", {{"p:てにす", "-"}, {"p:テニス", "-"}, {"c:テニス", "ﾃﾆｽ"}}},
        {"cancelled with Escape, then a new word",
         {{"p:あ", "-"}, {"", "-"}, {"p:い", "-"}, {"p:胃", "-"}, {"c:胃", "ｲ"}}},
        {"a commit without a preedit", {{"c:あ", "ｱ"}, {"c:abc", "-"}, {"c:漢", "-"}}},
        {"a commit that starts the next composition",
         {{"p:き", "-"}, {"p:木", "-"}, {"c:木|p:は", "ｷ"}, {"c:葉", "ﾊ"}}},
        {"a preedit without kana is not a reading", {{"p:ａｂ", "-"}, {"c:ab", "-"}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        ReadingFill fill;
        for (const auto& [step, expected] : sequence.steps) {
            // "c:X|p:Y": one event with a commit and a new preedit.
            QString commit;
            QString preedit;
            for (const QString& part : QString::fromStdString(step).split(QLatin1Char('|'))) {
                if (part.startsWith(QStringLiteral("c:"))) {
                    commit = part.mid(2);
                } else if (part.startsWith(QStringLiteral("p:"))) {
                    preedit = part.mid(2);
                }
            }
            std::unique_ptr<QInputMethodEvent> event = PreeditEvent(preedit);
            event->setCommitString(commit);
            EXPECT_EQ(Feed(fill, *event), expected) << step;
        }
    }
}

} // namespace
