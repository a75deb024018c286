#include "Typing.h"

#include "desktop/HalfWidthKana.h"
#include "ui/ReadingFill.h"

#include <gtest/gtest.h>

#include <memory>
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

// The name field and the reading field as the entry dialog holds them, fed to the fill as the dialog feeds it:
// an input-method event after the name field handled it (a commit is inserted at the end unless said), a
// change of the name by keys or a paste, or the user's typing into the reading.
class Fields {
public:
    QString name;
    QString reading;
    ReadingFill fill;

    void Preedit(const char* preedit) { Event(QString::fromUtf8(preedit), {}); }
    void Commit(const char* commit, const char* preedit = "") {
        name += QString::fromUtf8(commit);
        Event(QString::fromUtf8(preedit), QString::fromUtf8(commit));
    }
    // A commit the field put elsewhere than at the end: the name as it is after it.
    void CommitInto(const char* commit, const char* nameAfter) {
        name = QString::fromUtf8(nameAfter);
        Event({}, QString::fromUtf8(commit));
    }
    // Typing with Mozc: the preedits, Space (the conversion), Return (the commit), and one empty event.
    void Compose(std::initializer_list<const char*> preedits, const char* converted) {
        for (const char* preedit : preedits) {
            Preedit(preedit);
        }
        Preedit(converted);
        Commit(converted);
        Event({}, {});
    }
    void BackSpace(int times = 1) {
        for (int i = 0; i < times; ++i) {
            name.chop(1);
            Apply(fill.NameChanged(name, reading));
        }
    }
    void Edit(const char* nameAfter) {
        name = QString::fromUtf8(nameAfter);
        Apply(fill.NameChanged(name, reading));
    }
    std::string Reading() const { return reading.toStdString(); }

private:
    void Event(const QString& preedit, const QString& commit) {
        std::unique_ptr<QInputMethodEvent> event = PreeditEvent(preedit);
        event->setCommitString(commit);
        Apply(fill.Feed(*event, name, reading));
    }
    void Apply(const std::optional<QString>& changed) {
        if (changed) {
            reading = *changed;
        }
    }
};

// Recorded sequences: each event a preedit ("p:") or a commit ("c:"), or an empty event (""), with the
// reading field after each.
struct Sequence {
    const char* name;
    std::vector<std::pair<std::string, std::string>> steps;
};

TEST(ReadingFill, FollowsCompositions) {
    const Sequence sequences[] = {
        {"Mozc: yamada, Space, Return",
         {{"", ""},
          {"p:ｙ", ""},
          {"p:や", ""},
          {"p:やｍ", ""},
          {"p:やま", ""},
          {"p:やまｄ", ""},
          {"p:やまだ", ""},
          {"p:山田", ""},
          {"p:山田", ""},
          {"c:山田", "ﾔﾏﾀﾞ"},
          {"", "ﾔﾏﾀﾞ"}}},
        {"two compositions",
         {{"p:やまだ", ""}, {"c:山田", "ﾔﾏﾀﾞ"}, {"p:たろう", "ﾔﾏﾀﾞ"}, {"p:太郎", "ﾔﾏﾀﾞ"}, {"c:太郎", "ﾔﾏﾀﾞﾀﾛｳ"}}},
        {"kana committed unconverted", {{"p:がっこう", ""}, {"c:がっこう", "ｶﾞｯｺｳ"}}},
        {"katakana chosen before the commit", {{"p:てにす", ""}, {"p:テニス", ""}, {"c:テニス", "ﾃﾆｽ"}}},
        {"cancelled with Escape, then a new word", {{"p:あ", ""}, {"", ""}, {"p:い", ""}, {"p:胃", ""}, {"c:胃", "ｲ"}}},
        {"a commit without a preedit", {{"c:あ", "ｱ"}, {"c:abc", "ｱ"}, {"c:漢", "ｱ"}}},
        {"a commit that starts the next composition", {{"p:き", ""}, {"p:木", ""}, {"c:木|p:は", "ｷ"}, {"c:葉", "ｷﾊ"}}},
        {"a preedit without kana is not a reading", {{"p:ａｂ", ""}, {"c:ab", ""}}},
        // katouken Space Enter: the n still waits for its vowel when Space converts, and Mozc reads it ん.
        {"a pending n at the conversion is ん",
         {{"p:かとうけ", ""}, {"p:かとうけｎ", ""}, {"p:加藤健", ""}, {"c:加藤健", "ｶﾄｳｹﾝ"}}},
        {"a pending n typed half-width",
         {{"p:わたなべじゅ", ""}, {"p:わたなべじゅn", ""}, {"p:渡辺順", ""}, {"c:渡辺順", "ﾜﾀﾅﾍﾞｼﾞｭﾝ"}}},
        {"n followed by its vowel is no ん", {{"p:かとうけｎ", ""}, {"p:かとうけな", ""}, {"c:加藤毛な", "ｶﾄｳｹﾅ"}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        Fields fields;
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
            fields.Commit(commit.toUtf8().constData(), preedit.toUtf8().constData());
            EXPECT_EQ(fields.Reading(), expected) << step;
        }
    }
}

// yamada, hanako, BackSpace twice, yoshiko: the reading of 花子 goes with it.
TEST(ReadingFill, DeletingCommittedTextDeletesItsReading) {
    Fields fields;
    fields.Compose({"やまだ"}, "山田");
    fields.Compose({"はなこ"}, "花子");
    EXPECT_EQ(fields.Reading(), "ﾔﾏﾀﾞﾊﾅｺ");
    fields.BackSpace(2);
    EXPECT_EQ(fields.Reading(), "ﾔﾏﾀﾞ");
    fields.Compose({"よしこ"}, "佳子");
    EXPECT_EQ(fields.name.toStdString(), "山田佳子");
    EXPECT_EQ(fields.Reading(), "ﾔﾏﾀﾞﾖｼｺ");
    EXPECT_FALSE(fields.fill.WantsGuess(fields.reading)) << "every character explained";

    // A word deleted in part takes its reading with it; the rest of it has none the fill knows.
    fields.BackSpace();
    EXPECT_EQ(fields.Reading(), "ﾔﾏﾀﾞ");
    EXPECT_TRUE(fields.fill.WantsGuess(fields.reading));
}

// A word put into the middle of the name by the input method takes its place in the reading too.
TEST(ReadingFill, ACommitInTheMiddleOfTheName) {
    Fields fields;
    fields.Compose({"やまだ"}, "山田");
    fields.Compose({"たろう"}, "太郎");
    fields.Preedit("の");
    fields.CommitInto("の", "山田の太郎");
    EXPECT_EQ(fields.Reading(), "ﾔﾏﾀﾞﾉﾀﾛｳ");
    EXPECT_FALSE(fields.fill.WantsGuess(fields.reading));
}

// Text the compositions do not explain hands the reading to the guess, unless the user typed the reading or
// the entry had one.
TEST(ReadingFill, UnexplainedTextWantsTheGuessUnlessTheReadingIsTheUsers) {
    Fields pasted;
    pasted.Compose({"やまだ"}, "山田");
    pasted.Edit("山田花子"); // pasted at the end
    EXPECT_EQ(pasted.Reading(), "ﾔﾏﾀﾞ");
    EXPECT_TRUE(pasted.fill.WantsGuess(pasted.reading));
    pasted.fill.Guessed(pasted.name, QString::fromUtf8("ﾔﾏﾀﾞﾊﾅｺ"));
    pasted.reading = QString::fromUtf8("ﾔﾏﾀﾞﾊﾅｺ");
    EXPECT_FALSE(pasted.fill.WantsGuess(pasted.reading)) << "the guess is the name's reading now";
    pasted.Compose({"さん"}, "さん");
    EXPECT_EQ(pasted.Reading(), "ﾔﾏﾀﾞﾊﾅｺｻﾝ");

    Fields typed;
    typed.fill.Start({}, {});
    typed.Edit("山田"); // no input method
    EXPECT_TRUE(typed.fill.WantsGuess(typed.reading)) << "an empty reading is the fill's";

    Fields own;
    own.Compose({"ひがしうみ"}, "東海林");
    own.reading = QString::fromUtf8("ｼｮｳｼﾞ"); // the user corrects the reading
    own.Compose({"さん"}, "さん");
    EXPECT_EQ(own.Reading(), "ｼｮｳｼﾞｻﾝ") << "added after the user's reading";
    own.BackSpace(2);
    EXPECT_EQ(own.Reading(), "ｼｮｳｼﾞ") << "what the fill added goes, the user's reading stays";
    own.BackSpace();
    EXPECT_EQ(own.Reading(), "ｼｮｳｼﾞ");
    EXPECT_FALSE(own.fill.WantsGuess(own.reading));

    Fields edited;
    edited.fill.Start(QString::fromUtf8("山田太郎"), QString::fromUtf8("ﾔﾏﾀﾞﾀﾛｳ")); // an entry being edited
    edited.name = QString::fromUtf8("山田太郎");
    edited.reading = QString::fromUtf8("ﾔﾏﾀﾞﾀﾛｳ");
    edited.Compose({"じゅにあ"}, "ジュニア");
    EXPECT_EQ(edited.Reading(), "ﾔﾏﾀﾞﾀﾛｳｼﾞｭﾆｱ");
    edited.BackSpace(4);
    EXPECT_EQ(edited.Reading(), "ﾔﾏﾀﾞﾀﾛｳ");
    edited.BackSpace();
    EXPECT_FALSE(edited.fill.WantsGuess(edited.reading)) << "the entry's own reading stays";
}

// Editing an entry: its reading stays before what the input method adds while any of the name it had is left;
// once all of that name is deleted, the reading follows the name the input method types anew.
TEST(ReadingFill, AnEntrysNameTypedAnewGetsItsOwnReading) {
    const auto opened = [] {
        auto fields = std::make_unique<Fields>();
        fields->name = QString::fromUtf8("山田");
        fields->reading = QString::fromUtf8("ﾔﾏﾀﾞ");
        fields->fill.Start(fields->name, fields->reading);
        return fields;
    };

    const auto retyped = opened(); // deleted to the last character, then typed with the input method
    retyped->BackSpace(2);
    EXPECT_EQ(retyped->Reading(), "ﾔﾏﾀﾞ") << "until a new name is typed";
    retyped->Compose({"さとう"}, "佐藤");
    EXPECT_EQ(retyped->Reading(), "ｻﾄｳ");
    EXPECT_FALSE(retyped->fill.WantsGuess(retyped->reading));

    const auto before = opened(); // the new name typed first, the old one deleted after it
    before->Compose({"さとう"}, "佐藤");
    EXPECT_EQ(before->Reading(), "ﾔﾏﾀﾞｻﾄｳ");
    before->Edit("田佐藤");
    EXPECT_EQ(before->Reading(), "ﾔﾏﾀﾞｻﾄｳ") << "田 is left of the name it had";
    before->Edit("佐藤");
    EXPECT_EQ(before->Reading(), "ｻﾄｳ");

    const auto replaced = opened(); // the whole name selected and overwritten by a commit
    replaced->Preedit("さとう");
    replaced->CommitInto("佐藤", "佐藤");
    EXPECT_EQ(replaced->Reading(), "ｻﾄｳ");

    const auto own = opened(); // the user typed in the reading: it stays theirs
    own->reading = QString::fromUtf8("ﾔﾏﾀﾞｻﾝ");
    own->BackSpace(2);
    own->Compose({"さとう"}, "佐藤");
    EXPECT_EQ(own->Reading(), "ﾔﾏﾀﾞｻﾝｻﾄｳ");

    const auto typed = opened(); // a name typed without the input method: the entry's reading stays, as it did
    typed->Edit("佐藤");
    EXPECT_EQ(typed->Reading(), "ﾔﾏﾀﾞ");
    EXPECT_FALSE(typed->fill.WantsGuess(typed->reading));
    typed->Compose({"さん"}, "さん"); // then the input method: the name is a new one, as in a new entry
    EXPECT_EQ(typed->Reading(), "ｻﾝ");
    EXPECT_TRUE(typed->fill.WantsGuess(typed->reading)) << "佐藤 is explained by no composition";
}

} // namespace
