/*
 * Tests the vCard reader at two levels. VCardLines turns bytes into properties, undoing line ends,
 * folding, quoted-printable and base64 photos, with helpers for escapes and components. ReadVCards
 * groups properties into cards and turns each card into a Contact with its name, phones, notes and
 * per-field counts of what was left out. Properties drains a VCardLines into a vector, and Only
 * returns the single contact a file should hold and fails the test otherwise. Each test reads its
 * own literal bytes, so no state passes between tests.
 */
#include "support/ShiftJis.h"

#include "data/contacts/Contact.h"

#include "data/contacts/VCardLines.h"
#include "data/contacts/VCardReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// keepBlank selects the 2.1 folding rule, where the blank that starts a continuation line stays in
// the value. One property object is reused by every Next call, and each result is pushed into the
// vector.
std::vector<VCardProperty> Properties(const std::string& bytes, bool keepBlank = false) {
    VCardLines lines(bytes);
    lines.SetFoldingKeepsBlank(keepBlank);
    std::vector<VCardProperty> properties;
    VCardProperty property;
    while (lines.Next(property)) {
        properties.push_back(property);
    }
    return properties;
}

// Returns an empty Contact when there is none, so the checks after a failed count run without
// indexing an empty vector.
Contact Only(const VCardFile& file) {
    EXPECT_EQ(file.contacts.size(), 1u);
    return file.contacts.empty() ? Contact() : file.contacts.front();
}

TEST(VCardLines, EveryLineEndEndsOneLine) {
    // Each ending, a lone CR and a CR before CRLF included, ends one line. The doubled ending
    // makes a blank line between TEL:1 and TEL:2, and that line yields no property.
    for (const char* end : {"\r\n", "\n", "\r", "\r\r\n"}) {
        const std::string bytes = std::string("FN:a") + end + "TEL:1" + end + end + "TEL:2";
        const std::vector<VCardProperty> properties = Properties(bytes);
        ASSERT_EQ(properties.size(), 3u) << "line end " << testing::PrintToString(end);
        EXPECT_EQ(properties[0].value, "a");
        EXPECT_EQ(properties[1].value, "1");
        EXPECT_EQ(properties[2].value, "2");
        EXPECT_EQ(properties[2].line, 4) << "a blank line counts";
    }
}

TEST(VCardLines, FoldingByEachVersionsRule) {
    // The same bytes are read both ways. Without keepBlank the first blank or TAB of each
    // continuation is dropped; with it the whole continuation is kept.
    const std::string bytes = "NOTE:one\r\n two\r\n\tthree\r\nFN:x\r\n";
    EXPECT_EQ(Properties(bytes, false)[0].value, "onetwothree");   // 3.0 and 4.0 drop one blank
    EXPECT_EQ(Properties(bytes, true)[0].value, "one two\tthree"); // 2.1 keeps it
    // 4.0 folds at 75 octets, inside a UTF-8 character if it must.
    EXPECT_EQ(Properties("FN:\xE5\xB1\r\n \xB1\r\n")[0].value, "山");
}

TEST(VCardLines, NamesGroupsAndParameters) {
    // The group is the part before the dot, and the name comes back upper-cased. TYPE matches
    // without case, whether it is a TYPE= list, repeated or a bare 2.1 parameter. A quoted
    // parameter value keeps its comma, and the value keeps its semicolons for the caller to split.
    const std::vector<VCardProperty> properties =
        Properties("item1.tel;type=CELL,voice;Type=pref:1\r\nTEL;CELL;PREF:2\r\nN;SORT-AS=\"a,b\":x;y\r\n");
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[0].group, "item1");
    EXPECT_EQ(properties[0].name, "TEL");
    EXPECT_TRUE(properties[0].HasType("cell"));
    EXPECT_TRUE(properties[0].HasType("VOICE"));
    EXPECT_TRUE(properties[0].HasType("PREF"));
    EXPECT_TRUE(properties[1].HasType("CELL")) << "2.1 writes the type alone";
    EXPECT_TRUE(properties[1].HasType("PREF"));
    // Param returns a pointer, which the test checks before reading through it.
    ASSERT_NE(properties[2].Param("SORT-AS"), nullptr);
    EXPECT_EQ(*properties[2].Param("SORT-AS"), "a,b");
    EXPECT_EQ(properties[2].value, "x;y");
}

TEST(VCardLines, QuotedPrintableIsDecodedBeforeUnfoldingEvenInsideACharacter) {
    // 田 is E7 94 B0: the soft line break falls between its second and third byte.
    const std::vector<VCardProperty> properties =
        Properties("FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=E7=94=\r\n=B0=3D\r\nTEL:1\r\n", true);
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].value, "山田=");
    EXPECT_EQ(properties[1].name, "TEL");
    EXPECT_EQ(DecodeQuotedPrintable("a=3D=4"), "a==4") << "a broken escape stays as it is";
}

TEST(VCardLines, PhotosArePassedOverWithOrWithoutTheirClosingBlankLine) {
    // Three photo shapes: 2.1 lines indented and closed by a blank line, 2.1 lines with no indent
    // and no blank line, and 3.0 ENCODING=b with ordinary folding. In each, the following TEL must
    // come out as its own property.
    const std::string indented = "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQ\r\n  SkZJRg\r\n  ABAQ==\r\n\r\nTEL:1\r\n";
    const std::string bare = "PHOTO;ENCODING=BASE64:/9j/4AAQ\r\nSkZJRgABAQ\r\nAQ==\r\nTEL:1\r\n";
    const std::string b30 = "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\n SkZJRg\r\nTEL:1\r\n";
    for (const std::string& bytes : {indented, bare, b30}) {
        const std::vector<VCardProperty> properties = Properties(bytes, true);
        ASSERT_EQ(properties.size(), 2u) << bytes;
        EXPECT_TRUE(properties[0].base64);
        EXPECT_EQ(properties[0].value, "") << "a photo is not kept";
        EXPECT_EQ(properties[1].value, "1");
    }
}

TEST(VCardLines, EscapesAndComponents) {
    EXPECT_EQ(VCardText("a\\,b\\;c\\\\d\\ne\\Nf\\:g"), "a,b;c\\d\ne\nf:g");
    EXPECT_EQ(VCardText("C:\\temp"), "C:\\temp") << "no escape: the backslash stays";
    const std::vector<std::string> parts = VCardComponents("a\\;b;c;;d\\");
    EXPECT_EQ(parts, (std::vector<std::string>{"a;b", "c", "", "d\\"}));
}

TEST(VCardReader, ShiftJisSecondBytesAreNeverEscapes) {
    // 能 is 94 5C and ソ 83 5C: decoded first, their 5C is no backslash before the ; that follows.
    const std::string bytes = "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=SHIFT_JIS:" + ShiftJis("安能;ソラ") +
                              ";;;\r\nFN;CHARSET=SHIFT_JIS:" + ShiftJis("表\\;示") + "\r\nEND:VCARD\r\n";
    const Contact contact = Only(ReadVCards(bytes));
    EXPECT_EQ(contact.name.family, "安能");
    EXPECT_EQ(contact.name.given, "ソラ");
    // The backslash written before the semicolon in FN is a real escape and gives a literal ;.
    EXPECT_EQ(contact.formattedName, "表;示");
}

TEST(VCardReader, TheCharsetOfAValueWithoutCharset) {
    // 2.1 raw bytes that are not UTF-8: Shift-JIS. UTF-8 bytes: UTF-8.
    const std::string sjis = "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:" + ShiftJis("山田") + "\r\nEND:VCARD\r\n";
    EXPECT_EQ(Only(ReadVCards(sjis)).formattedName, "山田");
    EXPECT_EQ(Only(ReadVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田\r\nEND:VCARD\r\n")).formattedName, "山田");
    // Quoted-printable without CHARSET, as old Thunderbird wrote it: UTF-8 when it reads so, said as a guess.
    const Contact qp = Only(ReadVCards("begin:vcard\r\nversion:2.1\r\nfn;quoted-printable:Ren=C3=A9\r\nend:vcard\r\n"));
    EXPECT_EQ(qp.formattedName, "René");
    EXPECT_EQ(qp.notes, (std::vector<ContactNote>{{ContactNote::Kind::CharsetGuessed, "UTF-8"}}));
    // ISO-2022-JP, as some mail programs name it.
    const Contact jis = Only(ReadVCards(
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-2022-JP:\x1B$B;3ED\x1B(B \x1B(I1\x1B(B\r\nEND:VCARD\r\n"));
    EXPECT_EQ(jis.formattedName, "山田 ｱ");
}

// The charset is decided per card: one card in another charset, or one stray byte in a note, leaves the others
// as they were written. Each guess is noted on its card.
TEST(VCardReader, EachCardItsOwnCharset) {
    using Note = ContactNote;
    // One card per case: a description for failure messages, the lines between BEGIN and END, and
    // the expected formatted name, SOUND reading and notes.
    struct Case {
        const char* what;
        std::string card;
        const char* name;
        const char* reading;
        std::vector<ContactNote> notes;
    };
    const Case cases[] = {
        {"3.0 in UTF-8, accents only", "VERSION:3.0\r\nFN:José Müller\r\n", "José Müller", "", {}},
        {"2.1 in UTF-8, accents only: UTF-8, a guess",
         "VERSION:2.1\r\nFN:José Müller\r\n",
         "José Müller",
         "",
         {{Note::Kind::CharsetGuessed, "UTF-8"}}},
        {"2.1 raw Shift-JIS", "VERSION:2.1\r\nFN:" + ShiftJis("佐藤") + "\r\n", "佐藤", "", {}},
        {"2.1 half-width katakana alone: Shift-JIS, a guess",
         "VERSION:2.1\r\nSOUND;X-IRMC-N:" + ShiftJis("ﾅｶ") + ";;;;\r\n",
         "",
         "ﾅｶ",
         {{Note::Kind::CharsetGuessed, "Shift-JIS"}}},
        {"a Latin-1 byte in the name: Windows-1252, a guess",
         "VERSION:2.1\r\nFN:Jos\xE9 M\xFCller\r\n",
         "José Müller",
         "",
         {{Note::Kind::CharsetGuessed, "Windows-1252"}}},
        {"Latin-1 that is valid Shift-JIS too (a kanji after Ren): Windows-1252, a guess",
         "VERSION:2.1\r\nFN:Ren\xE9"
         "e\r\n",
         "Renée",
         "",
         {{Note::Kind::CharsetGuessed, "Windows-1252"}}},
        {"half-width katakana that are Latin-1 letters too (ÈÅ): Shift-JIS, a guess",
         "VERSION:2.1\r\nSOUND;X-IRMC-N:" + ShiftJis("ﾊﾅ") + ";;;;\r\n",
         "",
         "ﾊﾅ",
         {{Note::Kind::CharsetGuessed, "Shift-JIS"}}},
        {"3.0 that is not UTF-8: read as Shift-JIS, said",
         "VERSION:3.0\r\nFN:" + ShiftJis("山田") + "\r\n",
         "山田",
         "",
         {{Note::Kind::CharsetGuessed, "Shift-JIS"}}},
        {"a Latin-1 byte in a note changes nothing", "VERSION:2.1\r\nFN:佐藤\r\nNOTE:caf\xE9\r\n", "佐藤", "", {}},
        {"CHARSET wins", "VERSION:3.0\r\nFN;CHARSET=SHIFT_JIS:" + ShiftJis("表示") + "\r\n", "表示", "", {}},
    };
    // All cases go into one file, so each card is decided with its neighbours present, and a guess
    // on one card must not reach the next.
    std::string file;
    for (const Case& c : cases) {
        file += "BEGIN:VCARD\r\n" + c.card + "END:VCARD\r\n";
    }
    const VCardFile read = ReadVCards(file);
    ASSERT_EQ(read.contacts.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Contact& contact = read.contacts[i];
        EXPECT_EQ(contact.formattedName, cases[i].name) << cases[i].what;
        // The reading is checked as the family part of the phonetic name taken from SOUND.
        EXPECT_EQ(contact.Phonetic(PhoneticSource::Sound).family, cases[i].reading) << cases[i].what;
        EXPECT_EQ(contact.notes, cases[i].notes) << cases[i].what;
    }
}

TEST(VCardReader, WhatCannotBeDecodedIsNoted) {
    // Three kinds of note come from one card: an unknown CHARSET on FN, a UTF-8 value cut off
    // mid-character on N, and a line that is no property. The notes keep the order of their lines,
    // and FN's value is dropped.
    const VCardFile file = ReadVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nFN;CHARSET=KOI8-R:x\r\nN;CHARSET=UTF-8:"
                                      "\xE5\xB1;\r\nthis line is no property\r\nEND:VCARD\r\n");
    const Contact contact = Only(file);
    EXPECT_EQ(contact.formattedName, "");
    const std::vector<ContactNote> notes = {{ContactNote::Kind::UnknownCharset, "FN: KOI8-R"},
                                            {ContactNote::Kind::BadBytes, "N"},
                                            {ContactNote::Kind::UnreadableLine, "this line is no property"}};
    EXPECT_EQ(contact.notes, notes);
}

TEST(VCardReader, ACardWithoutItsEndEndsAtTheNextBeginOrTheEndOfTheFile) {
    // The first card has no END and stops at the next BEGIN. The last has none either and stops at
    // the end of the file.
    const VCardFile file = ReadVCards("BEGIN:VCARD\r\nFN:a\r\nTEL:1\r\nBEGIN:VCARD\r\nFN:b\r\nEND:VCARD\r\n\r\n"
                                      "BEGIN:VCARD\r\nFN:c\r\n");
    ASSERT_EQ(file.contacts.size(), 3u);
    EXPECT_EQ(file.contacts[0].formattedName, "a");
    EXPECT_EQ(file.contacts[0].phones.size(), 1u);
    EXPECT_EQ(file.contacts[1].formattedName, "b");
    EXPECT_EQ(file.contacts[2].formattedName, "c");
    EXPECT_EQ(file.contacts[2].line, 8);
    EXPECT_EQ(file.contacts[2].index, 3);
}

TEST(VCardReader, ByteOrderMarksAndUtf16) {
    // The UTF-8 byte-order mark is skipped. The UTF-16LE file is built as in the CSV test: the FF
    // FE mark, then low byte first.
    EXPECT_EQ(Only(ReadVCards("\xEF\xBB\xBF"
                              "BEGIN:VCARD\nFN:山田\nEND:VCARD\n"))
                  .formattedName,
              "山田");
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : std::u16string(u"BEGIN:VCARD\r\nFN;CHARSET=SHIFT_JIS:山田\r\nEND:VCARD\r\n")) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    EXPECT_TRUE(LooksLikeVCard(utf16));
    EXPECT_EQ(Only(ReadVCards(utf16)).formattedName, "山田") << "the file's own encoding wins over CHARSET";

    // A unit of UTF-16 that is no character (a lone surrogate) is named by its property, as a CSV file's is.
    std::string broken = "\xFF\xFE";
    // 0xD800 is a lone high surrogate between 山 and 田.
    for (char16_t c : std::u16string(u"BEGIN:VCARD\r\nFN:山\xD800田\r\nTEL:1\r\nEND:VCARD\r\n")) {
        broken += static_cast<char>(c & 0xFF);
        broken += static_cast<char>(c >> 8);
    }
    const Contact contact = Only(ReadVCards(broken));
    // The bad unit is dropped and the rest of FN is kept, while a BadBytes note names FN.
    EXPECT_EQ(contact.formattedName, "山田");
    EXPECT_EQ(contact.notes, (std::vector<ContactNote>{{ContactNote::Kind::BadBytes, "FN"}}));
}

// The fields that no entry holds are counted, for the preview to say what is left out.
TEST(VCardReader, FieldsNoEntryHoldsAreCounted) {
    // Card a holds two EMAILs, ADR, PHOTO, PRODID and NOTE; card b holds BDAY, URL, IMPP, TITLE
    // and NICKNAME. PRODID is not among the expected counts, and each other field counts once per
    // property over both cards.
    const VCardFile file = ReadVCards("BEGIN:VCARD\r\nFN:a\r\nEMAIL:a@example.jp\r\nEMAIL:b@example.jp\r\n"
                                      "ADR:;;1-1;;;;\r\nPHOTO;ENCODING=b:AAAA\r\nPRODID:x\r\nNOTE:n\r\nEND:VCARD\r\n"
                                      "BEGIN:VCARD\r\nFN:b\r\nBDAY:2000-01-01\r\nURL:http://example.jp\r\n"
                                      "IMPP:xmpp:b@example.jp\r\nTITLE:t\r\nNICKNAME:n\r\nEND:VCARD\r\n");
    // LeftOutCounts is indexed by LeftOutField and starts value-initialised, so every field not
    // set here is expected to stay zero.
    LeftOutCounts expected{};
    expected[static_cast<std::size_t>(LeftOutField::Email)] = 2;
    expected[static_cast<std::size_t>(LeftOutField::Address)] = 1;
    expected[static_cast<std::size_t>(LeftOutField::Photo)] = 1;
    expected[static_cast<std::size_t>(LeftOutField::Note)] = 1;
    expected[static_cast<std::size_t>(LeftOutField::Birthday)] = 1;
    expected[static_cast<std::size_t>(LeftOutField::Url)] = 1;
    expected[static_cast<std::size_t>(LeftOutField::Messenger)] = 1;
    expected[static_cast<std::size_t>(LeftOutField::Title)] = 1;
    expected[static_cast<std::size_t>(LeftOutField::Nickname)] = 1;
    EXPECT_EQ(file.leftOut, expected);
}

// A value longer than any field is cut where it is read, visibly: a file of one huge name costs no more than a
// small one, and a cut number is never taken for a shorter one.
TEST(VCardReader, AHugeValueIsCutWhereItIsRead) {
    const std::string name(3000000, 'a');
    const std::string yama = ShiftJis("山");
    std::string sjisName;
    while (sjisName.size() < 3000000) {
        sjisName += yama;
    }
    // Card 1 has a 3,000,000-byte name and a 5000-digit number. Card 2 has a Shift-JIS name of
    // 3,000,000 bytes and a property name of 100,000 bytes, yet its name must still be read.
    const VCardFile file =
        ReadVCards("BEGIN:VCARD\r\nFN:" + name + "\r\nTEL:" + std::string(5000, '1') +
                   "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=SHIFT_JIS:" + sjisName + "\r\nN;" +
                   std::string(100000, 'X') + ":a\r\nEND:VCARD\r\n");
    ASSERT_EQ(file.contacts.size(), 2u);
    EXPECT_EQ(file.contacts[0].formattedName, std::string(kMaxValueBytes, 'a') + "…");
    EXPECT_EQ(file.contacts[0].phones[0].number, std::string(kMaxNumberBytes, '1') + "…");
    std::string cut; // as many as the value keeps once it is UTF-8
    // Each 山 is three bytes in UTF-8, so the cut keeps the most whole characters that fit: a limit
    // of 10 bytes would keep 3.
    while (cut.size() + 3 <= kMaxValueBytes) {
        cut += "山";
    }
    EXPECT_EQ(file.contacts[1].formattedName, cut + "…");
    EXPECT_TRUE(file.contacts[1].notes.empty()) << "a character cut in two is no byte the charset does not define";
}

// FAX wins over WORK, and CELL wins over WORK. An Apple label before or after its grouped TEL sets
// that number's kind, and X-NEC-PAGER makes a pager. PREF gives preference 1, PREF=7 gives 7, and
// MAIN or the Main label gives 1.
TEST(VCardReader, NumbersTheirKindsAndPreference) {
    const VCardFile file = ReadVCards("BEGIN:VCARD\r\nVERSION:3.0\r\n"
                                      "TEL;TYPE=WORK,FAX:1\r\n"
                                      "TEL;TYPE=CELL,WORK:2\r\n"
                                      "item1.TEL:3\r\n"
                                      "TEL;TYPE=HOME;TYPE=PREF:4\r\n"
                                      "item1.X-ABLabel:_$!<Mobile>!$_\r\n"
                                      "TEL;VALUE=uri;PREF=7:tel:5\r\n"
                                      "TEL;X-NEC-PAGER:6\r\n"
                                      "TEL;TYPE=MAIN:7\r\n"              // Google's main number
                                      "item2.X-ABLabel:_$!<Main>!$_\r\n" // Apple's, its label before it
                                      "item2.TEL:8\r\n"
                                      "END:VCARD\r\n");
    const Contact contact = Only(file);
    ASSERT_EQ(contact.phones.size(), 8u);
    const PhoneKind kinds[] = {PhoneKind::Fax,   PhoneKind::Mobile, PhoneKind::Mobile, PhoneKind::Home,
                               PhoneKind::Other, PhoneKind::Pager,  PhoneKind::Other,  PhoneKind::Other};
    const int preferences[] = {0, 0, 0, 1, 7, 0, 1, 1};
    for (std::size_t i = 0; i < contact.phones.size(); ++i) {
        EXPECT_EQ(contact.phones[i].kind, kinds[i]) << i;
        EXPECT_EQ(contact.phones[i].preference, preferences[i]) << i;
    }
    // A VALUE=uri number keeps its tel: prefix.
    EXPECT_EQ(contact.phones[4].number, "tel:5");
}

TEST(VCardReader, OnlySoManyNumbersAndContactsAreKept) {
    std::string card = "BEGIN:VCARD\r\n";
    // Five numbers past kMaxPhonesPerContact are dropped, and the note gives their count as text.
    for (std::size_t i = 0; i < kMaxPhonesPerContact + 5; ++i) {
        card += "TEL:" + std::to_string(i) + "\r\n";
    }
    card += "END:VCARD\r\n";
    const Contact contact = Only(ReadVCards(card));
    EXPECT_EQ(contact.phones.size(), kMaxPhonesPerContact);
    ASSERT_EQ(contact.notes.size(), 1u);
    EXPECT_EQ(contact.notes[0], (ContactNote{ContactNote::Kind::TooManyPhones, "5"}));

    std::string many;
    for (std::size_t i = 0; i < kMaxContacts + 3; ++i) {
        many += "BEGIN:VCARD\nFN:a\nEND:VCARD\n";
    }
    const VCardFile file = ReadVCards(many);
    // Contacts stop at kMaxContacts, while cards still counts every card in the file.
    EXPECT_EQ(file.contacts.size(), kMaxContacts);
    EXPECT_EQ(file.cards, kMaxContacts + 3);
}

} // namespace
