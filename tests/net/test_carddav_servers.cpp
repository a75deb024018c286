// The conversation with address book servers: Radicale and Xandikos as Debian ships them, started on
// 127.0.0.1 for each test, and a fake server for silence, endless answers, redirects to another host and
// nonsense. Discovery from the bare server address, two address books, the cards of an iPhone, an Android
// phone and a feature phone (Shift-JIS), 1000 cards, a wrong password, a server stopped half-way, a cancel, TLS.
#include "support/CardDavServers.h"
#include "support/ShiftJis.h"

#include "data/contacts/ContactEntry.h"
#include "data/entry/ReadingGuess.h"
#include "net/AddressBookContacts.h"
#include "net/CardDavClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Readable failures: the kind's number, an entry's fields.
inline std::ostream& operator<<(std::ostream& os, DavFailure::Kind kind) {
    // Prints the kind as its number, so a failed EXPECT_EQ on two kinds shows, for example,
    // "DavFailure::Kind 3" on each side.
    return os << "DavFailure::Kind " << static_cast<int>(kind);
}

// An inline unnamed namespace: its helpers and tests stay local to this file, yet the code reaches
// them without a prefix.
inline namespace {

using Kind = DavFailure::Kind;

// Runs one discovery or fetch to its end.
void RunToEnd(CardDavClient& client, const std::function<void()>& start) {
    // start only begins the work; the client finishes inside the event loop, so SpinUntil has to
    // turn it until Running() turns false, with a limit of 60000.
    start();
    // When the limit runs out the message says so, and the test's own checks then read whatever
    // state the client was left in.
    ASSERT_TRUE(SpinUntil([&] { return !client.Running(); }, 60000)) << "the client never finished";
}

// user and password default to empty, for the servers here that ask for no login.
CardDavClient::Login LoginOf(const QUrl& url, const std::string& user = {}, const std::string& password = {}) {
    return {url, QString::fromStdString(user), QString::fromStdString(password)};
}

// Reads the bytes of a file under the contacts fixtures, with no change to their line ends or
// charset.
std::string Fixture(const std::string& name) {
    return ReadFileBytes(std::string(PB_FIXTURE_DIR) + "/contacts/" + name);
}

// The cards of a fixture file, each with a UID (a server keeps cards by it) and CR LF line ends.
std::vector<std::string> CardsOf(const std::string& file) {
    std::vector<std::string> cards;
    std::size_t pos = 0;
    while ((pos = file.find("BEGIN:VCARD", pos)) != std::string::npos) {
        const std::size_t end = file.find("END:VCARD", pos);
        // The slice stops just before END:VCARD, and that line is written back at the end with CR
        // LF.
        std::string card = file.substr(pos, end - pos);
        std::string lines = "BEGIN:VCARD\r\n";
        // The BEGIN line is written above with CR LF, so reading starts after its first newline,
        // however that line ended.
        std::size_t start = card.find('\n') + 1;
        while (start < card.size()) {
            const std::size_t next = card.find('\n', start);
            std::string line = card.substr(start, next - start);
            // All trailing CRs are stripped: a CR CR LF line and a bare LF line both come out
            // ending in CR LF.
            while (!line.empty() && line.back() == '\r') {
                line.pop_back(); // the iPhone's sample ends its lines in CR CR LF
            }
            lines += line + "\r\n";
            // rfind from position 0 is a starts-with test, so the UID goes right after the VERSION
            // line.
            if (line.rfind("VERSION:", 0) == 0) {
                // The UID joins the card's count and the file offset of its BEGIN: the first card,
                // at offset 0, gets UID:card-1-0. The offset keeps UIDs from two files apart.
                lines += "UID:card-" + std::to_string(cards.size() + 1) + "-" + std::to_string(pos) + "\r\n";
            }
            start = next + 1;
        }
        cards.push_back(lines + "END:VCARD\r\n");
        // The next search starts at END:VCARD, which can't match BEGIN:VCARD, so it finds the next
        // card.
        pos = end;
    }
    return cards;
}

// A phone's cards as its sync puts them on a server: the iPhone's 3.0 card with its photo, an Android phone's 2.1
// card in quoted-printable UTF-8, a feature phone's 2.1 card in Shift-JIS (written here in UTF-8).
std::string IphoneCard() {
    // Only the first card of the fixture is put on the servers.
    return CardsOf(Fixture("iphone-3.0.vcf"))[0];
}

// Every value with text is quoted-printable, so its CHARSET=UTF-8 stays on the line, since it
// describes the encoded bytes.
const std::string kAndroidCard =
    "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:android-1\r\n"
    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=E7=94=B0;=E5=A4=AA=E9=83=8E;;;\r\n"
    "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=E7=94=B0=20=E5=A4=AA=E9=83=8E\r\n"
    "X-PHONETIC-FIRST-NAME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E3=82=BF=E3=83=AD=E3=82=A6\r\n"
    "X-PHONETIC-LAST-NAME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E3=83=A4=E3=83=9E=E3=83=80\r\n"
    "TEL;CELL:080-1111-2222\r\nTEL;HOME:03-3333-4444\r\nEND:VCARD\r\n";

// Written in UTF-8 so it can be read here. Tests that put it on a server pass it through ShiftJis
// to get a phone's bytes. The Radicale test expects X-GNO:2 to come back as the entry's group 2.
const std::string kFeaturePhoneCard =
    "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:feature-1\r\nFN;CHARSET=SHIFT_JIS:安能ソラ\r\n"
    "N;CHARSET=SHIFT_JIS:安能;ソラ;;;\r\nSOUND;X-IRMC-N;CHARSET=SHIFT_JIS:ｱﾝﾉｳ;ｿﾗ;;;\r\n"
    "TEL;CELL:09012345678\r\nX-GNO:2\r\nEND:VCARD\r\n";

// Card i has the name 山田 太郎i and a number ending in the first four digits of 1000+i: for i = 5
// that is 090-1234-1005.
std::string Card(int i) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u" + std::to_string(i) + "\r\nFN:山田 太郎" + std::to_string(i) +
           "\r\nN:山田;太郎" + std::to_string(i) + ";;;\r\nX-PHONETIC-LAST-NAME:やまだ\r\nTEL;TYPE=CELL:090-1234-" +
           std::to_string(1000 + i).substr(0, 4) + "\r\nEND:VCARD\r\n";
}

// 10000+i gives every name five digits, so string order follows i: c10009.vcf sorts before
// c10010.vcf, where c9.vcf would sort after c10.vcf.
std::vector<std::pair<std::string, std::string>> Cards(int count) {
    std::vector<std::pair<std::string, std::string>> cards;
    for (int i = 1; i <= count; ++i) {
        cards.emplace_back("c" + std::to_string(10000 + i) + ".vcf", Card(i));
    }
    return cards;
}

// The entries the preview would propose (Shift-JIS), read as the import reads the fetched cards.
std::vector<PhoneEntry> Entries(CardDavClient& client) {
    // Reads the fetched cards as the import does, then keeps each contact's proposed entry, made
    // with the shared reading guess.
    const AddressBookContacts read = ReadAddressBookCards(client.TakeCards());
    std::vector<PhoneEntry> entries;
    for (const Contact& contact : read.source.Contacts()) {
        entries.push_back(ProposeEntry(contact, ReadingGuess::Shared()).entry);
    }
    return entries;
}

// The same proposals from bytes read as a vCard file. The server tests compare against this to
// show that a card fetched from a server and the same card in a file give equal entries.
std::vector<PhoneEntry> EntriesOfFile(const std::string& bytes) {
    std::vector<PhoneEntry> entries;
    const ContactSource source = ContactSource::Read(bytes);
    for (const Contact& contact : source.Contacts()) {
        entries.push_back(ProposeEntry(contact, ReadingGuess::Shared()).entry);
    }
    return entries;
}

// Radicale.

TEST(Radicale, DiscoveryFromTheBareServerFindsBothAddressBooks) {
    RadicaleServer server;
    // Each address book has a display name and a folder name. Discovery reports the display name
    // and the folder path.
    server.AddAddressBook("personal", "個人", {{"a.vcf", Card(1)}});
    server.AddAddressBook("work", "仕事", {{"b.vcf", Card(2)}});
    // If the server doesn't start, its output is shown so the cause can be seen.
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();

    // Three starting points: no path, the root, and the user's home. Each one must lead to both
    // address books.
    for (const QString& path : {QStringLiteral(""), QStringLiteral("/"), QStringLiteral("/alice/")}) {
        CardDavClient client(LoginOf(server.Url(path), server.User(), server.Password()));
        RunToEnd(client, [&] { client.Discover(); });
        ASSERT_EQ(client.Failure().kind, Kind::None) << path.toStdString();
        // The books are gathered as pairs of name and path and then sorted, so the check doesn't
        // depend on the order of the server's answer.
        std::vector<std::pair<QString, QString>> books;
        for (const AddressBook& book : client.AddressBooks()) {
            books.emplace_back(book.name, book.url.path());
        }
        // QString compares UTF-16 units, so 仕事 (U+4ED5 first) comes before 個人 (U+500B first), as
        // the expected list has them.
        std::sort(books.begin(), books.end());
        EXPECT_EQ(books, (std::vector<std::pair<QString, QString>>{{QString::fromUtf8("仕事"), "/alice/work/"},
                                                                   {QString::fromUtf8("個人"), "/alice/personal/"}}))
            << path.toStdString();
    }

    // A URL that names an address book is that address book.
    CardDavClient direct(LoginOf(server.Url(QStringLiteral("/alice/work/")), server.User(), server.Password()));
    // Started at one address book's own URL, discovery reports only that book.
    RunToEnd(direct, [&] { direct.Discover(); });
    ASSERT_EQ(direct.AddressBooks().size(), 1u);
    EXPECT_EQ(direct.AddressBooks()[0].name, QString::fromUtf8("仕事"));
}

TEST(Radicale, TheCardsOfAnIphoneAnAndroidPhoneAndAFeaturePhone) {
    RadicaleServer server;
    server.AddAddressBook("phone", "電話", {});
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    const QString book = QStringLiteral("/alice/phone/");
    // The login is given to every PutCard below.
    const std::string auth[] = {server.User(), server.Password()};
    // 201 means the server created the card.
    ASSERT_EQ(
        PutCard(server.Url(book + "1.vcf"), QByteArray::fromStdString(IphoneCard()), "text/vcard", auth[0], auth[1]),
        201)
        << server.Output().toStdString();
    ASSERT_EQ(
        PutCard(server.Url(book + "2.vcf"), QByteArray::fromStdString(kAndroidCard), "text/vcard", auth[0], auth[1]),
        201)
        << server.Output().toStdString();
    // Radicale decodes the feature phone's card by the charset its Content-Type names and keeps it in UTF-8, with
    // its CHARSET=SHIFT_JIS still on the lines.
    ASSERT_EQ(PutCard(server.Url(book + "3.vcf"), QByteArray::fromStdString(ShiftJis(kFeaturePhoneCard)),
                      "text/vcard; charset=shift_jis", auth[0], auth[1]),
              201)
        << server.Output().toStdString();

    // Discovery starts from the server root and has to find the single book itself, before that
    // book is fetched.
    CardDavClient client(LoginOf(server.Url(), server.User(), server.Password()));
    RunToEnd(client, [&] { client.Discover(); });
    ASSERT_EQ(client.AddressBooks().size(), 1u) << server.Output().toStdString();
    RunToEnd(client, [&] { client.Fetch(client.AddressBooks()[0]); });
    ASSERT_EQ(client.Failure().kind, Kind::None);
    // None of the three cards may be passed over, including the one the server converted.
    EXPECT_TRUE(client.PassedOver().empty());
    const std::vector<PhoneEntry> entries = Entries(client);
    ASSERT_EQ(entries.size(), 3u);
    // The iPhone card has to match its own reading as a file, field for field.
    EXPECT_EQ(entries[0], EntriesOfFile(IphoneCard())[0]) << "the iPhone's card reads as from a file";
    EXPECT_EQ(entries[1], EntriesOfFile(kAndroidCard)[0]);
    // Radicale escapes the semicolons of SOUND (it takes it for text), so its reading is one part that is not
    // all kana, and the reading is guessed as the file import guesses it; the name and number are the phone's.
    EXPECT_EQ(entries[2].name, ShiftJis("安能ソラ")) << "the Shift-JIS card that the server converted";
    // The number and group come through as the phone wrote them, even though the reading can
    // differ.
    EXPECT_EQ(entries[2].phone1, "09012345678");
    EXPECT_EQ(entries[2].group, 2);
}

// 1000 cards are enough to need ten batches.
TEST(Radicale, AThousandCardsInBatches) {
    RadicaleServer server;
    server.AddAddressBook("big", "big", Cards(1000));
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    CardDavClient client(LoginOf(server.Url(QStringLiteral("/alice/big/")), server.User(), server.Password()));
    std::vector<std::pair<int, int>> steps;
    // Every progress signal is kept as a (done, total) pair, to count the steps and check their
    // values.
    QObject::connect(&client, &CardDavClient::progress, [&](int done, int total) { steps.emplace_back(done, total); });
    // Fetch gets an address book built from just a URL and an empty second field, with no
    // discovery before it.
    RunToEnd(client, [&] { client.Fetch({server.Url(QStringLiteral("/alice/big/")), {}}); });
    ASSERT_EQ(client.Failure().kind, Kind::None);
    // The listing reports (0, 1000) and each batch adds 100, giving 11 signals in all.
    ASSERT_EQ(steps.size(), 11u) << "the listing, then ten batches of 100";
    EXPECT_EQ(steps.front(), std::make_pair(0, 1000));
    EXPECT_EQ(steps[1], std::make_pair(100, 1000));
    EXPECT_EQ(steps.back(), std::make_pair(1000, 1000));
    const std::vector<PhoneEntry> entries = Entries(client);
    ASSERT_EQ(entries.size(), 1000u);
    // Entries hold Shift-JIS bytes, so the expected names are converted the same way. The first
    // and last card stay in their order.
    EXPECT_EQ(entries[0].name, ShiftJis("山田 太郎1"));
    EXPECT_EQ(entries[999].name, ShiftJis("山田 太郎1000"));
}

TEST(Radicale, AWrongPasswordAndNoPassword) {
    RadicaleServer server;
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    // A wrong password, another user, and no login at all: each must be refused.
    for (const auto& [user, password] :
         {std::pair<std::string, std::string>{"alice", "wrong"}, {"bob", "secret"}, {"", ""}}) {
        CardDavClient client(LoginOf(server.Url(), user, password));
        RunToEnd(client, [&] { client.Discover(); });
        EXPECT_EQ(client.Failure().kind, Kind::Unauthorized) << user;
        // The HTTP status is kept next to the kind.
        EXPECT_EQ(client.Failure().httpStatus, 401);
    }
}

TEST(Radicale, ACardOverTheLimitIsPassedOverAndTheOthersCome) {
    RadicaleServer server;
    // The limit is lowered for the test: a photo of 4 MiB takes Radicale seconds to parse.
    DavLimits limits;
    // 64 << 10 is 65536 bytes, well below the photo's 100 << 10 = 102400 bytes.
    limits.maxCardBytes = 64 << 10;
    std::string photo = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:big\r\nFN:写真\r\nTEL:0311112222\r\nPHOTO;ENCODING=b:";
    photo += std::string(100 << 10, 'A') + "\r\nEND:VCARD\r\n";
    server.AddAddressBook("book", "book", {{"a.vcf", Card(1)}, {"b.vcf", photo}, {"c.vcf", Card(3)}});
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    // The limits are given to the client. The server still keeps the large card whole.
    CardDavClient client(LoginOf(server.Url(), server.User(), server.Password()), limits);
    RunToEnd(client, [&] { client.Fetch({server.Url(QStringLiteral("/alice/book/")), {}}); });
    ASSERT_EQ(client.Failure().kind, Kind::None);
    // Only b.vcf is passed over. a.vcf and c.vcf, on either side of it, still come.
    ASSERT_EQ(client.PassedOver().size(), 1u);
    EXPECT_EQ(client.PassedOver()[0].path, QStringLiteral("/alice/book/b.vcf"));
    EXPECT_EQ(client.PassedOver()[0].reason, PassedOverCard::Reason::TooLarge);
    // The reported size is the whole card, and the headers around the photo put it above the
    // photo's own 102400 bytes.
    EXPECT_GT(client.PassedOver()[0].size, 100 << 10);
    EXPECT_EQ(Entries(client).size(), 2u);
}

TEST(Radicale, AServerStoppedHalfWay) {
    RadicaleServer server;
    // 250 cards make batches of 100, 100 and 50, so the fetch is killed after its first batch.
    server.AddAddressBook("big", "big", Cards(250));
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    CardDavClient client(LoginOf(server.Url(), server.User(), server.Password()));
    QObject::connect(&client, &CardDavClient::progress, [&](int done, int) {
        if (done == 100) {
            // SIGKILL gives the server no time to answer what is already on its way.
            server.Stop(SIGKILL);
        }
    });
    RunToEnd(client, [&] { client.Fetch({server.Url(QStringLiteral("/alice/big/")), {}}); });
    // The detail is printed so an unexpected kind shows its cause.
    EXPECT_EQ(client.Failure().kind, Kind::Connection) << client.Failure().detail.toStdString();
}

TEST(Radicale, CancelDuringTheFetchEndsItAtOnce) {
    RadicaleServer server;
    server.AddAddressBook("big", "big", Cards(250));
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    CardDavClient client(LoginOf(server.Url(), server.User(), server.Password()));
    int finished = 0;
    int lastDone = 0;
    // Counts finished signals, to show that a cancel ends the fetch exactly once.
    QObject::connect(&client, &CardDavClient::finished, [&] { ++finished; });
    QObject::connect(&client, &CardDavClient::progress, [&](int done, int) {
        lastDone = done;
        if (done == 100) {
            // Cancelling from inside the progress handler: Running() must already be false on the
            // next line, before control goes back to the event loop.
            client.Cancel();
            EXPECT_FALSE(client.Running()) << "cancelled at once";
        }
    });
    RunToEnd(client, [&] { client.Fetch({server.Url(QStringLiteral("/alice/big/")), {}}); });
    EXPECT_EQ(client.Failure().kind, Kind::Cancelled);
    // Lets any queued signal arrive before finished is counted, so a second finished signal would
    // show up here.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
    // The last progress stays at 100, so no batch after the cancel reached the handler.
    EXPECT_EQ(lastDone, 100) << "no batch after the cancel";
}

TEST(Radicale, AnUntrustedCertificateIsAnErrorWithItsSubject) {
    SelfSignedCertificate certificate;
    // The subject's CN is what the failure's certificate text must contain later.
    ASSERT_TRUE(certificate.Make(QStringLiteral("/CN=brisolet-test-server/O=Quillmoor Test")));
    RadicaleServer server;
    // Started with TLS on a self-signed certificate that the client has no reason to trust.
    ASSERT_TRUE(server.Start(certificate.certificate, certificate.key)) << server.Output().toStdString();
    CardDavClient client(LoginOf(server.Url(), server.User(), server.Password()));
    RunToEnd(client, [&] { client.Discover(); });
    EXPECT_EQ(client.Failure().kind, Kind::Tls);
    EXPECT_TRUE(client.Failure().certificate.contains(QStringLiteral("brisolet-test-server")))
        << client.Failure().certificate.toStdString();
    // The TLS errors are kept, as well as the certificate text.
    EXPECT_FALSE(client.Failure().tlsErrors.isEmpty());
}

// Xandikos.

TEST(Xandikos, DiscoveryAndTheCardsOfThreePhones) {
    XandikosServer server;
    // This server is started with no login, so the requests below carry none.
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    const QString book = XandikosServer::BookPath();
    // PutCard is called with its default content type and no credentials.
    ASSERT_EQ(PutCard(server.Url(book + "1.vcf"), QByteArray::fromStdString(IphoneCard())), 201);
    ASSERT_EQ(PutCard(server.Url(book + "2.vcf"), QByteArray::fromStdString(kAndroidCard)), 201);
    // Xandikos keeps the feature phone's bytes as they came and then cannot put them into an XML answer: that
    // batch is fetched card by card.
    ASSERT_EQ(PutCard(server.Url(book + "3.vcf"), QByteArray::fromStdString(ShiftJis(kFeaturePhoneCard)),
                      "text/vcard; charset=shift_jis"),
              201);

    CardDavClient client(LoginOf(server.Url()));
    RunToEnd(client, [&] { client.Discover(); });
    ASSERT_EQ(client.Failure().kind, Kind::None);
    ASSERT_EQ(client.AddressBooks().size(), 1u);
    // Discovery finds the server's single book at the path the helper names.
    EXPECT_EQ(client.AddressBooks()[0].url.path(), book);
    EXPECT_EQ(client.AddressBooks()[0].name, QStringLiteral("addressbook"));

    RunToEnd(client, [&] { client.Fetch(client.AddressBooks()[0]); });
    ASSERT_EQ(client.Failure().kind, Kind::None) << client.Failure().detail.toStdString();
    EXPECT_TRUE(client.PassedOver().empty());
    const std::vector<PhoneEntry> entries = Entries(client);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], EntriesOfFile(IphoneCard())[0]);
    EXPECT_EQ(entries[1], EntriesOfFile(kAndroidCard)[0]);
    // Unlike with the other server, the card the server kept as Shift-JIS bytes must read exactly
    // as the same bytes read from a file.
    EXPECT_EQ(entries[2], EntriesOfFile(ShiftJis(kFeaturePhoneCard))[0]);
    EXPECT_EQ(entries[2].name, ShiftJis("安能ソラ"));
}

// The fake server.

const QByteArray kBook = R"(<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><response>
<href>/book/</href><propstat><prop><resourcetype><collection/><C:addressbook/></resourcetype></prop>
<status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)";

QByteArray Listing(const std::vector<std::string>& cards) {
    // The collection itself comes first, then one response per card with an ETag and no size, so
    // the client can't know a card's size before it asks for it.
    QByteArray xml = R"(<multistatus xmlns="DAV:"><response><href>/book/</href><propstat><prop><resourcetype>
<collection/></resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat></response>)";
    for (const std::string& card : cards) {
        xml += "<response><href>/book/" + QByteArray::fromStdString(card) +
               "</href><propstat><prop><getetag>\"1\"</getetag></prop><status>HTTP/1.1 200 OK</status>"
               "</propstat></response>";
    }
    return xml + "</multistatus>";
}

QByteArray Multiget(const std::vector<std::pair<std::string, std::string>>& cards) {
    // A REPORT answer with each card's text inside C:address-data, under /book/ and the card's
    // name.
    QByteArray xml = R"(<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">)";
    for (const auto& [name, card] : cards) {
        xml += "<response><href>/book/" + QByteArray::fromStdString(name) + "</href><propstat><prop><C:address-data>" +
               QByteArray::fromStdString(card) +
               "</C:address-data></prop><status>HTTP/1.1 200 OK</status></propstat></response>";
    }
    return xml + "</multistatus>";
}

TEST(FakeServer, SilenceIsATimeout) {
    FakeDavServer server([](const FakeRequest&) {
        FakeResponse response;
        response.silent = true;
        return response;
    });
    DavLimits limits;
    // 300 ms keeps the test short. A server that never answers must end as Timeout, not hang.
    limits.timeout = std::chrono::milliseconds(300);
    CardDavClient client(LoginOf(server.Url(QStringLiteral("/book/"))), limits);
    RunToEnd(client, [&] { client.Discover(); });
    EXPECT_EQ(client.Failure().kind, Kind::Timeout);
}

TEST(FakeServer, AnAnswerWithoutEndStopsAtTheLimit) {
    for (const bool announced : {false, true}) {
        FakeDavServer server([announced](const FakeRequest&) {
            FakeResponse response;
            // 100 MiB with no end, once with Content-Length announced and once without. The test
            // expects TooLarge both times.
            response.endlessBytes = qint64{100} << 20;
            if (announced) {
                response.headers.emplace_back("Content-Length", QByteArray::number(qint64{100} << 20));
            }
            return response;
        });
        CardDavClient client(LoginOf(server.Url(QStringLiteral("/book/"))));
        RunToEnd(client, [&] { client.Fetch({server.Url(QStringLiteral("/book/")), {}}); });
        EXPECT_EQ(client.Failure().kind, Kind::TooLarge) << announced;
    }
}

TEST(FakeServer, AnAnswerCutShortIsAConnectionFailure) {
    // The server announces the whole length, sends half of it and closes the connection: nothing of it is taken,
    // neither the listing, nor a batch of cards, nor a card asked for by itself.
    const std::string card = Card(1);
    const struct {
        const char* cut;
        bool batchRefused; // the REPORT fails whole, so the card comes by GET
    } cases[] = {{"PROPFIND", false}, {"REPORT", false}, {"GET", true}};
    for (const auto& c : cases) {
        // The handler reads the current case by reference, so each server in the loop cuts its own
        // method.
        FakeDavServer server([&](const FakeRequest& request) {
            FakeResponse response;
            if (request.method == "PROPFIND") {
                response.body = Listing({"1.vcf"});
            } else if (request.method == "REPORT") {
                // With batchRefused the REPORT fails with 500, and the card has to come by GET.
                // That GET is the request that is cut.
                response.status = c.batchRefused ? 500 : 207;
                response.body = c.batchRefused ? QByteArray() : Multiget({{"1.vcf", card}});
            } else {
                response.status = 200;
                response.body = QByteArray::fromStdString(card);
            }
            if (request.method == c.cut) {
                // The full length is announced, then half of the body is chopped from its end: a
                // 400-byte body is announced as 400 and sent as 200.
                response.announced = response.body.size();
                response.body.chop(response.body.size() / 2);
            }
            return response;
        });
        CardDavClient client(LoginOf(server.Url()));
        RunToEnd(client, [&] { client.Fetch({server.Url(QStringLiteral("/book/")), {}}); });
        EXPECT_EQ(client.Failure().kind, Kind::Connection) << c.cut;
        // Nothing taken before the cut may be kept, so TakeCards is empty in every case.
        EXPECT_TRUE(client.TakeCards().empty()) << c.cut;
    }
}

TEST(FakeServer, ARedirectToAnotherHostGetsNoPassword) {
    FakeDavServer other([](const FakeRequest&) {
        FakeResponse response;
        response.status = 401;
        // The other host asks for Basic credentials, which would draw the password if the client
        // were willing to send it.
        response.headers.emplace_back("WWW-Authenticate", "Basic realm=\"other\"");
        return response;
    });
    // localhost names a different host from the first server's URL, even though it is the same
    // machine.
    const QUrl otherUrl = other.Url(QStringLiteral("/dav/"), QStringLiteral("localhost"));
    FakeDavServer server([&](const FakeRequest&) {
        FakeResponse response;
        response.status = 301;
        // Every request to the first server is sent on to the other host.
        response.headers.emplace_back("Location", otherUrl.toEncoded());
        return response;
    });
    CardDavClient client(LoginOf(server.Url(), "alice", "secret"));
    RunToEnd(client, [&] { client.Discover(); });
    EXPECT_EQ(client.Failure().kind, Kind::CredentialsWithheld);
    // The detail names the host the credentials were kept from.
    EXPECT_EQ(client.Failure().detail, QStringLiteral("localhost"));
    ASSERT_FALSE(server.Requests().empty());
    // Discovery from the bare address starts at /.well-known/carddav.
    EXPECT_EQ(server.Requests()[0].path, "/.well-known/carddav");
    EXPECT_FALSE(server.Requests()[0].authorization.isEmpty()) << "the server the user named gets the password";
    ASSERT_EQ(other.Requests().size(), 1u);
    // The other host is asked once with no Authorization header, and its 401 ends discovery.
    EXPECT_TRUE(other.Requests()[0].authorization.isEmpty()) << "the other host does not";
}

TEST(FakeServer, RedirectsStopAfterFive) {
    int hops = 0;
    FakeDavServer server([&](const FakeRequest&) {
        FakeResponse response;
        response.status = 307;
        // Each Location is new (/loop/1, /loop/2, ...), so it is the count of hops that ends the
        // chain.
        response.headers.emplace_back("Location", "/loop/" + QByteArray::number(++hops));
        return response;
    });
    CardDavClient client(LoginOf(server.Url(QStringLiteral("/dav/"))));
    RunToEnd(client, [&] { client.Discover(); });
    EXPECT_EQ(client.Failure().kind, Kind::TooManyRedirects);
    // Six requests: the first one plus five redirects followed.
    EXPECT_EQ(server.Requests().size(), 6u);
}

TEST(FakeServer, AMalformedMultistatusIsAnError) {
    for (const QByteArray& body :
         {QByteArray("<html><body>Login</body></html>"), QByteArray(R"(<multistatus xmlns="DAV:"><response>)"),
          QByteArray(R"(<!DOCTYPE m [<!ENTITY a "a">]><multistatus xmlns="DAV:"/>)"), QByteArray("")}) {
        FakeDavServer server([&](const FakeRequest&) {
            FakeResponse response;
            response.body = body;
            return response;
        });
        CardDavClient client(LoginOf(server.Url(QStringLiteral("/book/"))));
        RunToEnd(client, [&] { client.Discover(); });
        EXPECT_EQ(client.Failure().kind, Kind::Malformed) << body.toStdString();
        // Each failure carries a detail saying what was wrong.
        EXPECT_FALSE(client.Failure().detail.isEmpty());
    }
}

TEST(FakeServer, EachStatusHasItsFailure) {
    const struct {
        int status;
        Kind kind;
    } cases[] = {{401, Kind::Unauthorized}, {403, Kind::Forbidden},   {404, Kind::NotFound},
                 {410, Kind::NotFound},     {500, Kind::ServerError}, {418, Kind::ServerError}};
    for (const auto& c : cases) {
        FakeDavServer server([&](const FakeRequest&) {
            FakeResponse response;
            response.status = c.status;
            return response;
        });
        CardDavClient client(LoginOf(server.Url(QStringLiteral("/book/")), "alice", "secret"));
        RunToEnd(client, [&] { client.Discover(); });
        EXPECT_EQ(client.Failure().kind, c.kind) << c.status;
        EXPECT_EQ(client.Failure().httpStatus, c.status);
    }
}

TEST(FakeServer, NoAddressBookAndNoServer) {
    FakeDavServer empty([](const FakeRequest&) {
        FakeResponse response;
        // The collection lacks the addressbook resource type, so discovery finds a folder but no
        // address book.
        response.body = R"(<multistatus xmlns="DAV:"><response><href>/dav/</href><propstat><prop><resourcetype>
<collection/></resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)";
        return response;
    });
    CardDavClient client(LoginOf(empty.Url(QStringLiteral("/dav/"))));
    RunToEnd(client, [&] { client.Discover(); });
    EXPECT_EQ(client.Failure().kind, Kind::NoAddressBook);

    // A port with nothing listening on it must give a connection failure, not a hang.
    CardDavClient nobody(LoginOf(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(XandikosServer::FreePort()))));
    RunToEnd(nobody, [&] { nobody.Discover(); });
    EXPECT_EQ(nobody.Failure().kind, Kind::Connection);
}

TEST(FakeServer, WithoutTheWellKnownAddressTheRootIsAsked) {
    FakeDavServer server([](const FakeRequest& request) {
        FakeResponse response;
        if (request.path == "/.well-known/carddav") {
            // With the well-known address gone, the client asks the address it was given. Every
            // other path gets the one-book answer.
            response.status = 404;
        } else {
            response.body = kBook;
        }
        return response;
    });
    CardDavClient client(LoginOf(server.Url()));
    RunToEnd(client, [&] { client.Discover(); });
    ASSERT_EQ(client.Failure().kind, Kind::None);
    ASSERT_EQ(client.AddressBooks().size(), 1u);
    EXPECT_EQ(client.AddressBooks()[0].url.path(), QStringLiteral("/book/"));
}

TEST(FakeServer, ACardOverTheLimitThatTheListingDidNotSize) {
    // Just over 4 MiB of photo. The client runs with its default limits, and the test expects this
    // card to be too large for them.
    std::string big = "BEGIN:VCARD\nFN:大\nPHOTO;ENCODING=b:" + std::string((4 << 20) + 10, 'A') + "\nEND:VCARD\n";
    FakeDavServer server([&](const FakeRequest& request) {
        FakeResponse response;
        // The listing names three cards, but every REPORT returns only the first two.
        response.body = request.method == "PROPFIND"
                            ? Listing({"1.vcf", "2.vcf", "3.vcf"})
                            : Multiget({{"1.vcf", "BEGIN:VCARD\nFN:一\nEND:VCARD\n"}, {"2.vcf", big}});
        return response;
    });
    CardDavClient client(LoginOf(server.Url()));
    RunToEnd(client, [&] { client.Fetch({server.Url(QStringLiteral("/book/")), {}}); });
    ASSERT_EQ(client.Failure().kind, Kind::None);
    // The large card and the one the server left out are both named, each with its own reason. The
    // first card still becomes an entry.
    ASSERT_EQ(client.PassedOver().size(), 2u);
    EXPECT_EQ(client.PassedOver()[0].path, QStringLiteral("/book/2.vcf"));
    EXPECT_EQ(client.PassedOver()[0].reason, PassedOverCard::Reason::TooLarge);
    EXPECT_EQ(client.PassedOver()[1].path, QStringLiteral("/book/3.vcf"));
    EXPECT_EQ(client.PassedOver()[1].reason, PassedOverCard::Reason::NotReturned);
    EXPECT_EQ(Entries(client).size(), 1u);
}

} // namespace
