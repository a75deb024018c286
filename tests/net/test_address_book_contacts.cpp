// The cards of an address book read as the file import reads a vCard file: CHARSET parameters that no longer
// describe the bytes, cards fetched as bytes, cards that are no vCard, and the order of the cards.
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "net/AddressBookContacts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

FetchedCard Text(const std::string& path, const std::string& card) {
    return {QString::fromStdString(path), QByteArray::fromStdString(card), true};
}

FetchedCard Bytes(const std::string& path, const std::string& card) {
    return {QString::fromStdString(path), QByteArray::fromStdString(card), false};
}

// The cards of a vCard file, each on its own, as a server keeps them.
std::vector<std::string> SplitCards(const std::string& file) {
    std::vector<std::string> cards;
    std::size_t pos = 0;
    while ((pos = file.find("BEGIN:VCARD", pos)) != std::string::npos) {
        const std::size_t end = file.find("END:VCARD", pos);
        const std::size_t next = end == std::string::npos ? file.size() : file.find('\n', end) + 1;
        cards.push_back(file.substr(pos, next - pos));
        pos = next;
    }
    return cards;
}

TEST(AddressBookContacts, CharsetsOfTextThatWasDecodedAreTakenOut) {
    const struct {
        const char* card;
        const char* expected;
    } cases[] = {
        // Radicale took a Shift-JIS card and keeps the parameter on its UTF-8 text.
        {"N;CHARSET=SHIFT_JIS:山田;花子;;;\r\n", "N:山田;花子;;;\r\n"},
        {"SOUND;X-IRMC-N;charset=Shift_JIS:ﾔﾏﾀﾞ;ﾊﾅｺ;;;\n", "SOUND;X-IRMC-N:ﾔﾏﾀﾞ;ﾊﾅｺ;;;\n"},
        {"item1.X-ABLabel;CHARSET=UTF-8;TYPE=pref:実家\r\n", "item1.X-ABLabel;TYPE=pref:実家\r\n"},
        // Encoded values keep their charset: it describes the bytes inside the encoding.
        {"N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=8E=52;;;;\r\n",
         "N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=8E=52;;;;\r\n"},
        {"FN;QUOTED-PRINTABLE;CHARSET=UTF-8:=E5=\r\n=B1=B1\r\nTEL;CHARSET=X:1\r\n",
         "FN;QUOTED-PRINTABLE;CHARSET=UTF-8:=E5=\r\n=B1=B1\r\nTEL:1\r\n"},
        {"PHOTO;ENCODING=b;CHARSET=X;TYPE=JPEG:AAAA\r\n BBBB\r\n",
         "PHOTO;ENCODING=b;CHARSET=X;TYPE=JPEG:AAAA\r\n BBBB\r\n"},
        // A folded line goes on; a quoted parameter may hold a colon or a semicolon.
        {"NOTE;CHARSET=SHIFT_JIS:a\r\n CHARSET=b:c\r\n", "NOTE:a\r\n CHARSET=b:c\r\n"},
        {"TEL;X-LABEL=\"a;b:c\";CHARSET=SJIS:03\r\n", "TEL;X-LABEL=\"a;b:c\":03\r\n"},
        {"no colon here\r\n", "no colon here\r\n"},
        {"FN:a;CHARSET=b\r\n", "FN:a;CHARSET=b\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithoutSpentCharsets(c.card), c.expected) << c.card;
    }
}

TEST(AddressBookContacts, AServersTextAndAPhonesBytesGiveTheSameContact) {
    const std::string card = "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:sj1\r\nFN;CHARSET=SHIFT_JIS:山田花子\r\n"
                             "N;CHARSET=SHIFT_JIS:山田;花子;;;\r\nSOUND;X-IRMC-N;CHARSET=SHIFT_JIS:ﾔﾏﾀﾞ;ﾊﾅｺ;;;\r\n"
                             "TEL;CELL:09011112222\r\nEND:VCARD\r\n";
    const std::vector<FetchedCard> cards{
        Text("/a/converted.vcf", card),      // out of an XML answer: the server decoded it
        Bytes("/a/raw.vcf", ShiftJis(card)), // GET: the bytes as the phone wrote them
        Bytes("/a/utf8.vcf", card),          // GET of a card a server keeps in UTF-8
    };
    const AddressBookContacts read = ReadAddressBookCards(cards);
    EXPECT_TRUE(read.passedOver.empty());
    ASSERT_EQ(read.source.Contacts().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Contact& contact = read.source.Contacts()[i];
        EXPECT_EQ(contact.index, static_cast<int>(i) + 1) << "card N is the Nth card";
        EXPECT_EQ(contact.formattedName, "山田花子") << i;
        EXPECT_EQ(contact.name.family, "山田") << i;
        EXPECT_EQ(contact.Phonetic(PhoneticSource::Sound).family, "ﾔﾏﾀﾞ") << i;
        ASSERT_EQ(contact.phones.size(), 1u) << i;
        EXPECT_EQ(contact.phones[0].kind, PhoneKind::Mobile) << i;
        EXPECT_TRUE(contact.notes.empty()) << i;
    }
}

TEST(AddressBookContacts, TheTextIsUtf8WhateverItsLettersAre) {
    // Two-byte UTF-8 letters alone could pass for Shift-JIS in a file; the cards' text is known to be UTF-8.
    const AddressBookContacts read =
        ReadAddressBookCards({Text("/a/1.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:José Müller\nTEL:0311112222\nEND:VCARD")});
    ASSERT_EQ(read.source.Contacts().size(), 1u);
    EXPECT_EQ(read.source.Contacts()[0].formattedName, "José Müller");
    EXPECT_EQ(read.source.GetFormat(), ContactSource::Format::VCard);
}

TEST(AddressBookContacts, WhatIsNoCardIsNamedAndTheOthersAreRead) {
    const AddressBookContacts read = ReadAddressBookCards({
        Text("/a/1.vcf", "\xEF\xBB\xBF"
                         "BEGIN:VCARD\r\nFN:一\r\nEND:VCARD"), // a byte-order mark, no line end
        Text("/a/2.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"),
        Bytes("/a/3.vcf", "<html>error</html>"),
        Bytes("/a/4.vcf", "BEGIN:VCARD\r\nFN:\x82\xA0\xFF\xFF\r\nEND:VCARD\r\n"), // あ and two bytes no charset has
        Text("/a/5.vcf", "BEGIN:VCARD\r\nFN:五\r\nEND:VCARD\r\n"),
    });
    ASSERT_EQ(read.source.Contacts().size(), 3u);
    EXPECT_EQ(read.source.Contacts()[0].formattedName, "一");
    EXPECT_EQ(read.source.Contacts()[1].formattedName, "あ");
    EXPECT_EQ(read.source.Contacts()[2].formattedName, "五");
    ASSERT_EQ(read.passedOver.size(), 3u);
    EXPECT_EQ(read.passedOver[0].path, QStringLiteral("/a/2.ics"));
    EXPECT_EQ(read.passedOver[0].reason, PassedOverCard::Reason::NotAVCard);
    EXPECT_EQ(read.passedOver[1].path, QStringLiteral("/a/3.vcf"));
    EXPECT_EQ(read.passedOver[1].reason, PassedOverCard::Reason::NotAVCard);
    EXPECT_EQ(read.passedOver[2].path, QStringLiteral("/a/4.vcf"));
    EXPECT_EQ(read.passedOver[2].reason, PassedOverCard::Reason::BadBytes);
    EXPECT_EQ(read.passedOver[2].size, 2);
}

TEST(AddressBookContacts, ACardOfAFileReadsAsTheFileReadsIt) {
    for (const char* name : {"iphone-3.0.vcf", "android-2.1-qp.vcf", "v4-sort-as.vcf"}) {
        const std::string file = ReadFileBytes(std::string(PB_FIXTURE_DIR) + "/contacts/" + name);
        std::vector<FetchedCard> cards;
        int n = 0;
        for (const std::string& card : SplitCards(file)) {
            cards.push_back(Text("/book/" + std::to_string(++n) + ".vcf", card));
        }
        const ContactSource expected = ContactSource::Read(file);
        const AddressBookContacts read = ReadAddressBookCards(cards);
        ASSERT_EQ(read.source.Contacts().size(), expected.Contacts().size()) << name;
        for (std::size_t i = 0; i < expected.Contacts().size(); ++i) {
            const Contact& a = read.source.Contacts()[i];
            const Contact& b = expected.Contacts()[i];
            EXPECT_EQ(a.index, b.index) << name;
            EXPECT_EQ(a.formattedName, b.formattedName) << name;
            EXPECT_EQ(a.name.family, b.name.family) << name;
            EXPECT_EQ(a.name.given, b.name.given) << name;
            EXPECT_EQ(a.phonetic[0].family, b.phonetic[0].family) << name;
            EXPECT_EQ(a.phonetic[2].family, b.phonetic[2].family) << name;
            ASSERT_EQ(a.phones.size(), b.phones.size()) << name;
            for (std::size_t p = 0; p < a.phones.size(); ++p) {
                EXPECT_EQ(a.phones[p].number, b.phones[p].number) << name;
                EXPECT_EQ(a.phones[p].kind, b.phones[p].kind) << name;
            }
            EXPECT_EQ(a.notes, b.notes) << name;
        }
    }
}

} // namespace
