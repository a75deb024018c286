// 連絡先のインポート → アドレス帳サーバーから through the view, against Radicale started on 127.0.0.1 and a fake
// server: the dialog with its presets and the keyring, the list of address books, the progress and 中断, the
// contacts preview as for a file with one undo step, each failure's message, and the password kept nowhere but
// in the keyring.
#include "support/CardDavServers.h"
#include "support/GuiTest.h"
#include "support/ShiftJis.h"
#include "support/ShownPhonebook.h"

#include "data/entry/KanaRows.h"
#include "desktop/DialogService.h"
#include "desktop/PasswordKeyring.h"
#include "desktop/ProgramSettings.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/AddressBookMessages.h"
#include "ui/CAddressBookDialog.h"
#include "ui/CAddressBookProgressDialog.h"
#include "ui/CContactImportDialog.h"
#include "ui/CUtilityView.h"
#include "ui/ContactImportModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <set>

namespace {

using Icon = MessageService::Icon;

// A keyring of the tests' own, answering from the event loop as the desktop's does.
class TestKeyring : public PasswordKeyring {
public:
    std::map<QString, QString> passwords;
    bool available = true;

    void Read(const QString& key, QObject* context, ReadDone done) override {
        Later(context, [this, key, done] {
            if (!available) {
                done(Status::Unavailable, {}, QStringLiteral("no Secret Service"));
            } else if (passwords.count(key) > 0) {
                done(Status::Ok, passwords[key], {});
            } else {
                done(Status::NotFound, {}, {});
            }
        });
    }
    void Write(const QString& key, const QString& password, QObject* context, Done done) override {
        Later(context, [this, key, password, done] {
            passwords[key] = password;
            done(Status::Ok, {});
        });
    }
    void Remove(const QString& key, QObject* context, Done done) override {
        Later(context, [this, key, done] {
            passwords.erase(key);
            done(Status::Ok, {});
        });
    }

private:
    static void Later(QObject* context, std::function<void()> answer) {
        QTimer::singleShot(0, context, std::move(answer));
    }
};

template <typename T>
T* Find(QWidget& parent, const char* name) {
    T* widget = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

std::string Card(const std::string& uid, const std::string& name, const std::string& phone) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\nTEL;TYPE=CELL:" + phone +
           "\r\nEND:VCARD\r\n";
}

std::vector<PhoneEntry> Entries(CUtilityDoc& document) {
    std::vector<PhoneEntry> entries;
    document.Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                  [&](const PhoneEntry& e) { entries.push_back(e); });
    return entries;
}

class AddressBookCommandsTest : public GuiTest, public ShownPhonebook {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        PasswordKeyring::SetStandIn(&keyring);
        ProgramSettings::SetAddressBookServer({});
        ProgramSettings::SetAddressBookUser({});
    }
    void TearDown() override { PasswordKeyring::SetStandIn(nullptr); }

    // The dialog's fields filled as a user fills them, then 接続, waiting for its end.
    static void FillAndConnect(QDialog& dialog, const QString& url, const QString& user, const QString& password,
                               bool save) {
        auto& book = static_cast<CAddressBookDialog&>(dialog);
        book.SelectPreset(CAddressBookDialog::Other);
        Find<QLineEdit>(dialog, "serverUrl")->setText(url);
        Find<QLineEdit>(dialog, "userName")->setText(user);
        Find<QLineEdit>(dialog, "password")->setText(password);
        SpinUntil([] { return false; }, 20); // the keyring's answer to the dialog's question
        Find<QCheckBox>(dialog, "savePassword")->setChecked(save);
        Find<QPushButton>(dialog, "connectButton")->click();
        EXPECT_TRUE(SpinUntil([&] { return !book.Connecting(); }));
    }

    static QStringList BookNames(QDialog& dialog) {
        QStringList names;
        QTreeWidget* books = Find<QTreeWidget>(dialog, "addressBooks");
        for (int i = 0; i < books->topLevelItemCount(); ++i) {
            names << books->topLevelItem(i)->text(0);
        }
        return names;
    }

    // The progress dialog waited out (or cancelled once the cards reach cancelAt).
    static void QueueProgress(int cancelAt = -1) {
        DialogService::QueueHandler([cancelAt](QDialog& dialog) {
            auto& progress = static_cast<CAddressBookProgressDialog&>(dialog);
            SpinUntil([&] {
                if (cancelAt >= 0 && progress.Text().contains(QStringLiteral("%1 /").arg(cancelAt))) {
                    Find<QPushButton>(dialog, "cancelButton")->click();
                }
                return !progress.isVisible();
            });
        });
    }

    TestKeyring keyring;
};

TEST_F(AddressBookCommandsTest, ImportsAnAddressBookThroughThePreviewAsOneStep) {
    RadicaleServer server;
    server.AddAddressBook(
        "personal", "個人",
        {{"1.vcf", Card("1", "佐藤 花子", "090-1111-2222")}, {"2.vcf", Card("2", "田中 一郎", "+1 415 555 0100")}});
    server.AddAddressBook("work", "仕事", {{"3.vcf", Card("3", "鈴木 次郎", "03-3333-4444")}});
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    const QString url = server.Url().toString();

    QStringList found;
    DialogService::QueueHandler([&](QDialog& dialog) {
        FillAndConnect(dialog, url, QStringLiteral("alice"), QStringLiteral("secret"), true);
        found = BookNames(dialog);
        QTreeWidget* books = Find<QTreeWidget>(dialog, "addressBooks");
        books->setCurrentItem(books->findItems(QString::fromUtf8("個人"), Qt::MatchExactly).value(0));
        EXPECT_EQ(Find<QLabel>(dialog, "statusText")->text(), StringTable::Text(Ids::AddressBookFound).arg(2));
        Find<QPushButton>(dialog, "importButton")->click();
    });
    QueueProgress();
    std::vector<std::string> names;
    DialogService::QueueHandler([&](QDialog& dialog) {
        auto& preview = static_cast<CContactImportDialog&>(dialog);
        for (const ContactRow& row : preview.Model()->Rows()) {
            names.push_back(row.entry.name);
        }
        EXPECT_TRUE(preview.findChild<QLabel*>(QStringLiteral("introText"))
                        ->text()
                        .startsWith(QString::fromUtf8("個人 (vCard)")));
        dialog.accept();
    });
    view->OnCommand(Cmd::ContactImportServer);

    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QStringList{QString::fromUtf8("仕事"), QString::fromUtf8("個人")}));
    EXPECT_EQ(DialogService::ShownDialogs(),
              (std::vector<QString>{QStringLiteral("addressBookDialog"), QStringLiteral("addressBookProgress"),
                                    QStringLiteral("contactImportDialog")}));
    EXPECT_EQ(names, (std::vector<std::string>{ShiftJis("佐藤 花子"), ShiftJis("田中 一郎")}));
    const std::vector<PhoneEntry> entries = Entries(*document);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].phone1, "09011112222");
    EXPECT_EQ(LastMessage().textId, Ids::ContactDoneText);
    EXPECT_TRUE(LastMessage().detail.contains(QString::fromUtf8("2 件目 田中 一郎: ")))
        << LastMessage().detail.toStdString();
    EXPECT_TRUE(document->IsModified());
    document->Undo(view.get());
    EXPECT_TRUE(Entries(*document).empty()) << "one undo step takes the import back";

    // Remembered: the server and the user in the settings, the password in the keyring only.
    EXPECT_EQ(ProgramSettings::AddressBookServer(), url);
    EXPECT_EQ(ProgramSettings::AddressBookUser(), QStringLiteral("alice"));
    ASSERT_EQ(keyring.passwords.size(), 1u);
    EXPECT_EQ(keyring.passwords.begin()->second, QStringLiteral("secret"));
    QSettings().sync();
    const QString home = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")).section(QLatin1Char('/'), 0, -2);
    const QString settings = QSettings(QStringLiteral("brisolet-phonebook"), QStringLiteral("phonebook")).fileName();
    ASSERT_TRUE(QFile::exists(settings));
    int files = 0;
    for (const QString& folder : {home, QFileInfo(settings).path()}) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            EXPECT_FALSE(file.readAll().contains("secret")) << "the password in " << file.fileName().toStdString();
            ++files;
        }
    }
    EXPECT_GT(files, 0);

    // Next time the dialog opens with all of it, the password from the keyring.
    DialogService::QueueHandler([&](QDialog& dialog) {
        SpinUntil([&] { return !Find<QLineEdit>(dialog, "password")->text().isEmpty(); }, 2000);
        EXPECT_EQ(Find<QLineEdit>(dialog, "serverUrl")->text(), url);
        EXPECT_EQ(Find<QLineEdit>(dialog, "userName")->text(), QStringLiteral("alice"));
        EXPECT_EQ(Find<QLineEdit>(dialog, "password")->text(), QStringLiteral("secret"));
        EXPECT_TRUE(Find<QCheckBox>(dialog, "savePassword")->isChecked());
        dialog.reject();
    });
    view->OnCommand(Cmd::ContactImportServer);
}

// Xandikos, the other server the tests start: its one address book from the menu, as from Radicale.
TEST_F(AddressBookCommandsTest, ImportsFromXandikosToo) {
    XandikosServer server;
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    ASSERT_EQ(PutCard(server.Url(XandikosServer::BookPath() + "1.vcf"),
                      QByteArray::fromStdString(Card("1", "鈴木 次郎", "080-1111-2222"))),
              201);
    QStringList found;
    DialogService::QueueHandler([&](QDialog& dialog) {
        FillAndConnect(dialog, server.Url().toString(), QStringLiteral("alice"), QStringLiteral("secret"), false);
        found = BookNames(dialog);
        QTreeWidget* books = Find<QTreeWidget>(dialog, "addressBooks");
        books->setCurrentItem(books->topLevelItem(0));
        Find<QPushButton>(dialog, "importButton")->click();
    });
    QueueProgress();
    DialogService::QueueHandler([](QDialog& dialog) { dialog.accept(); });
    view->OnCommand(Cmd::ContactImportServer);

    EXPECT_EQ(found.size(), 1);
    const std::vector<PhoneEntry> entries = Entries(*document);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, ShiftJis("鈴木 次郎"));
    EXPECT_EQ(entries[0].phone1, "08011112222");
    EXPECT_EQ(LastMessage().textId, Ids::ContactDoneText);
}

TEST_F(AddressBookCommandsTest, AWrongPasswordIsSaidAndTheDialogStays) {
    RadicaleServer server;
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    bool stillOpen = false;
    DialogService::QueueHandler([&](QDialog& dialog) {
        FillAndConnect(dialog, server.Url().toString(), QStringLiteral("alice"), QStringLiteral("wrong"), true);
        stillOpen = dialog.isVisible();
        EXPECT_TRUE(BookNames(dialog).isEmpty());
        EXPECT_FALSE(Find<QPushButton>(dialog, "importButton")->isEnabled());
        dialog.reject();
    });
    view->OnCommand(Cmd::ContactImportServer);
    EXPECT_TRUE(stillOpen);
    ASSERT_FALSE(MessageService::ShownMessages().empty());
    EXPECT_EQ(LastMessage().textId, Ids::AddressBookUnauthorizedText);
    EXPECT_EQ(LastMessage().icon, Icon::Error);
    EXPECT_TRUE(keyring.passwords.empty()) << "a password that failed is not kept";
    EXPECT_TRUE(ProgramSettings::AddressBookServer().isEmpty());
    EXPECT_EQ(DialogService::ShownDialogs().size(), 1u);
}

TEST_F(AddressBookCommandsTest, CancelDuringTheFetchEndsItWithNothingAdded) {
    RadicaleServer server;
    std::vector<std::pair<std::string, std::string>> cards;
    for (int i = 1; i <= 250; ++i) {
        cards.emplace_back(std::to_string(1000 + i) + ".vcf",
                           Card(std::to_string(i), "名前" + std::to_string(i), "090-0000-" + std::to_string(1000 + i)));
    }
    server.AddAddressBook("big", "big", cards);
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    DialogService::QueueHandler([&](QDialog& dialog) {
        FillAndConnect(dialog, server.Url().toString(), QStringLiteral("alice"), QStringLiteral("secret"), false);
        Find<QPushButton>(dialog, "importButton")->click();
    });
    QueueProgress(100);
    view->OnCommand(Cmd::ContactImportServer);
    EXPECT_EQ(DialogService::ShownDialogs().size(), 2u) << "no preview after 中断";
    EXPECT_TRUE(MessageService::ShownMessages().empty()) << "中断 needs no message";
    EXPECT_TRUE(Entries(*document).empty());
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(keyring.passwords.empty()) << "the box was clear";
}

TEST_F(AddressBookCommandsTest, CardsThatCannotComeAreNamedBeforeThePreview) {
    // A fake server whose listing says one card is a 5 MiB photo (never asked for) and one that vanished.
    const QByteArray listing = R"(<multistatus xmlns="DAV:"><response><href>/book/</href><propstat><prop>
<resourcetype><collection/><C:addressbook xmlns:C="urn:ietf:params:xml:ns:carddav"/></resourcetype></prop>
<status>HTTP/1.1 200 OK</status></propstat></response>
<response><href>/book/1.vcf</href><propstat><prop><getcontentlength>80</getcontentlength></prop>
<status>HTTP/1.1 200 OK</status></propstat></response>
<response><href>/book/2.vcf</href><propstat><prop><getcontentlength>5242880</getcontentlength></prop>
<status>HTTP/1.1 200 OK</status></propstat></response>
<response><href>/book/3.vcf</href><propstat><prop><getcontentlength>80</getcontentlength></prop>
<status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)";
    const QByteArray multiget = R"(<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">
<response><href>/book/1.vcf</href><propstat><prop><C:address-data>BEGIN:VCARD
FN:山田 太郎
TEL:0312345678
END:VCARD
</C:address-data></prop><status>HTTP/1.1 200 OK</status></propstat></response>
<response><href>/book/3.vcf</href><status>HTTP/1.1 404 Not Found</status></response></multistatus>)";
    std::set<QByteArray> asked;
    FakeDavServer server([&](const FakeRequest& request) {
        FakeResponse response;
        response.body = request.method == "REPORT" ? multiget : listing;
        if (request.method == "REPORT") {
            for (const char* card : {"1.vcf", "2.vcf", "3.vcf"}) {
                if (request.body.contains(card)) {
                    asked.insert(card);
                }
            }
        }
        return response;
    });
    DialogService::QueueHandler([&](QDialog& dialog) {
        FillAndConnect(dialog, server.Url(QStringLiteral("/book/")).toString(), {}, {}, false);
        EXPECT_EQ(BookNames(dialog), QStringList{QStringLiteral("book")});
        Find<QPushButton>(dialog, "importButton")->click();
    });
    QueueProgress();
    DialogService::QueueHandler([](QDialog& dialog) { dialog.accept(); });
    view->OnCommand(Cmd::ContactImportServer);

    EXPECT_EQ(asked, (std::set<QByteArray>{"1.vcf", "3.vcf"})) << "the photo is not even asked for";
    ASSERT_EQ(Messages().size(), 2u);
    const MessageService::Shown& passed = MessageService::ShownMessages()[0];
    EXPECT_EQ(passed.textId, Ids::AddressBookPassedOverText);
    EXPECT_EQ(passed.icon, Icon::Warning);
    EXPECT_TRUE(passed.text.contains(QStringLiteral("2 件"))) << passed.text.toStdString();
    EXPECT_TRUE(passed.detail.contains(QString::fromUtf8("/book/2.vcf: 4 MiB を超えるため読み飛ばし (5.0 MiB)")))
        << passed.detail.toStdString();
    EXPECT_TRUE(
        passed.detail.contains(QString::fromUtf8("/book/3.vcf: サーバーから取得できないため読み飛ばし (HTTP 404)")))
        << passed.detail.toStdString();
    // The end counts them among the contacts not added, and names them again.
    EXPECT_EQ(LastMessage().textId, Ids::ContactDoneText);
    EXPECT_TRUE(LastMessage().text.contains(QString::fromUtf8("追加しなかった連絡先は 2 件です")))
        << LastMessage().text.toStdString();
    EXPECT_TRUE(LastMessage().detail.contains(QStringLiteral("/book/2.vcf"))) << LastMessage().detail.toStdString();
    EXPECT_EQ(Entries(*document).size(), 1u);
}

TEST_F(AddressBookCommandsTest, GoogleIsToldToExportAVCard) {
    int requests = 0;
    FakeDavServer server([&](const FakeRequest&) {
        ++requests;
        return FakeResponse{};
    });
    DialogService::QueueHandler([&](QDialog& dialog) {
        auto& book = static_cast<CAddressBookDialog&>(dialog);
        book.SelectPreset(CAddressBookDialog::Google);
        EXPECT_EQ(Find<QLabel>(dialog, "passwordHint")->text(),
                  StringTable::Text(Ids::AddressBookGoogleText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        Find<QLineEdit>(dialog, "userName")->setText(QStringLiteral("alice@gmail.com"));
        Find<QPushButton>(dialog, "connectButton")->click();
        EXPECT_FALSE(book.Connecting());
        dialog.reject();
    });
    view->OnCommand(Cmd::ContactImportServer);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(LastMessage().textId, Ids::AddressBookGoogleText);
    EXPECT_EQ(requests, 0);
}

TEST_F(AddressBookCommandsTest, PresetsAndAKeyringThatIsNotThere) {
    keyring.available = false;
    DialogService::QueueHandler([&](QDialog& dialog) {
        // Asked as the dialog opens, before any user name: the box cannot be ticked and the note says why, in
        // Japanese (the keyring's own words only in its tooltip).
        QCheckBox* save = Find<QCheckBox>(dialog, "savePassword");
        SpinUntil([&] { return !save->isEnabled(); }, 2000);
        EXPECT_FALSE(save->isEnabled()) << "no keyring: the box cannot be ticked";
        EXPECT_FALSE(save->isChecked());
        QLabel* note = Find<QLabel>(dialog, "keyringNote");
        EXPECT_FALSE(note->isHidden());
        EXPECT_EQ(note->text(), StringTable::Text(Ids::AddressBookKeyringMissing));
        EXPECT_TRUE(note->toolTip().contains(QStringLiteral("no Secret Service"))) << note->toolTip().toStdString();

        auto& book = static_cast<CAddressBookDialog&>(dialog);
        QLineEdit* server = Find<QLineEdit>(dialog, "serverUrl");
        EXPECT_EQ(server->text(), QStringLiteral("https://contacts.icloud.com")) << "iCloud first";
        EXPECT_EQ(Find<QLabel>(dialog, "passwordHint")->text(), StringTable::Text(Ids::AddressBookICloudHint));
        book.SelectPreset(CAddressBookDialog::Nextcloud);
        EXPECT_EQ(server->text(), QStringLiteral("https://SERVER/remote.php/dav"));
        EXPECT_EQ(server->selectedText(), QStringLiteral("SERVER")) << "typing replaces the placeholder";
        EXPECT_EQ(Find<QLabel>(dialog, "passwordHint")->text(), StringTable::Text(Ids::AddressBookNextcloudHint));
        EXPECT_EQ(Find<QLineEdit>(dialog, "password")->echoMode(), QLineEdit::Password);
        Find<QPushButton>(dialog, "connectButton")->click();
        EXPECT_FALSE(book.Connecting()) << "SERVER is no server";
        EXPECT_EQ(LastMessage().textId, Ids::AddressBookBadUrlText);

        Find<QLineEdit>(dialog, "userName")->setText(QStringLiteral("alice"));
        emit Find<QLineEdit>(dialog, "userName")->editingFinished();
        SpinUntil([] { return false; }, 20); // the keyring's answer for alice
        EXPECT_FALSE(save->isEnabled());
        EXPECT_FALSE(note->isHidden());
        dialog.reject();
    });
    view->OnCommand(Cmd::ContactImportServer);
}

TEST_F(AddressBookCommandsTest, AKeptPasswordGoesWhenTheServerOrTheUserChanges) {
    const QString url = QStringLiteral("https://dav.example.com/");
    ProgramSettings::SetAddressBookServer(url);
    ProgramSettings::SetAddressBookUser(QStringLiteral("alice"));
    keyring.passwords[PasswordKeyring::KeyOf(url, QStringLiteral("alice"))] = QStringLiteral("secret");
    // Which field is edited, and whether the password in the field came from the keyring or was typed.
    const struct {
        const char* field;
        bool typed;
    } cases[] = {{"userName", false}, {"serverUrl", false}, {"serverUrl", true}, {"userName", true}};
    for (const auto& c : cases) {
        DialogService::QueueHandler([&](QDialog& dialog) {
            QLineEdit* password = Find<QLineEdit>(dialog, "password");
            SpinUntil([&] { return !password->text().isEmpty(); }, 2000);
            ASSERT_EQ(password->text(), QStringLiteral("secret"));
            if (c.typed) {
                password->clear();
                QTest::keyClicks(password, QStringLiteral("typed"));
            }
            QTest::keyClicks(Find<QLineEdit>(dialog, c.field), QStringLiteral("x"));
            emit Find<QLineEdit>(dialog, c.field)->editingFinished();
            SpinUntil([] { return false; }, 20); // the keyring's answer for the new server or user
            EXPECT_EQ(password->text(), c.typed ? QStringLiteral("typed") : QString())
                << c.field << (c.typed ? ", typed" : ", from the keyring");
            dialog.reject();
        });
        view->OnCommand(Cmd::ContactImportServer);
    }
}

TEST(AddressBookMessages, EachFailureHasAMessageOfItsOwn) {
    using Kind = DavFailure::Kind;
    const Kind kinds[] = {Kind::BadUrl,        Kind::InsecureUrl,
                          Kind::PasswordInUrl, Kind::OAuthOnly,
                          Kind::Unauthorized,  Kind::CredentialsWithheld,
                          Kind::Forbidden,     Kind::NotFound,
                          Kind::Connection,    Kind::Timeout,
                          Kind::Tls,           Kind::Malformed,
                          Kind::TooLarge,      Kind::TooManyRedirects,
                          Kind::ServerError};
    std::set<int> texts;
    for (const Kind kind : kinds) {
        DavFailure failure;
        failure.kind = kind;
        const MessageService::Message message = AddressBookMessages::ForFailure(failure);
        EXPECT_EQ(message.captionId, Ids::AddressBookCaption);
        EXPECT_FALSE(StringTable::Text(message.textId).isEmpty()) << static_cast<int>(kind);
        EXPECT_TRUE(texts.insert(message.textId).second) << "the same text twice: " << static_cast<int>(kind);
    }
    // No address book found by discovery says what 404 says.
    DavFailure none;
    none.kind = Kind::NoAddressBook;
    EXPECT_EQ(AddressBookMessages::ForFailure(none).textId, Ids::AddressBookNotFoundText);

    // TLS names the certificate and the reason; a failure keeps Qt's words and where it happened in the details.
    DavFailure tls;
    tls.kind = Kind::Tls;
    tls.url = QUrl(QStringLiteral("https://alice:pw@dav.example.com/x/"));
    tls.certificate = QStringLiteral("dav.example.com");
    tls.tlsErrors = {QStringLiteral("The certificate is self-signed, and untrusted")};
    const MessageService::Message message = AddressBookMessages::ForFailure(tls);
    EXPECT_EQ(message.args, (QStringList{QStringLiteral("dav.example.com"),
                                         QStringLiteral("The certificate is self-signed, and untrusted")}));
    EXPECT_EQ(message.detail, QStringLiteral("https://dav.example.com/x/"));
}

} // namespace
