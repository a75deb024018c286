// Where a conversation with an address book server may go: the start, each step, and who gets the password.
#include "net/DavUrl.h"

#include <gtest/gtest.h>

namespace {

using Kind = DavFailure::Kind;

TEST(DavUrl, UserTextWithoutSchemeIsHttps) {
    EXPECT_EQ(DavUrl::FromUserText(QStringLiteral(" cloud.example.com/remote.php/dav ")),
              QUrl(QStringLiteral("https://cloud.example.com/remote.php/dav")));
    EXPECT_EQ(DavUrl::FromUserText(QStringLiteral("http://127.0.0.1:5232/")),
              QUrl(QStringLiteral("http://127.0.0.1:5232/")));
    EXPECT_TRUE(DavUrl::FromUserText(QStringLiteral("  ")).isEmpty());
}

TEST(DavUrl, StartsOnlyOverTlsOrOnThisComputer) {
    const struct {
        const char* url;
        Kind kind;
    } cases[] = {
        {"https://contacts.icloud.com", Kind::None},
        {"https://cloud.example.com/remote.php/dav", Kind::None},
        {"http://127.0.0.1:5232/", Kind::None},
        {"http://127.8.9.10/", Kind::None},
        {"http://localhost:8080/dav/", Kind::None},
        {"http://[::1]:8080/", Kind::None},
        {"http://cloud.example.com/remote.php/dav", Kind::InsecureUrl},
        {"http://192.168.1.10/", Kind::InsecureUrl},
        {"http://localhost.example.com/", Kind::InsecureUrl},
        {"https://alice:secret@cloud.example.com/", Kind::PasswordInUrl},
        {"https://alice@cloud.example.com/", Kind::None},
        {"https://www.googleapis.com/carddav/v1/principals/a@gmail.com/lists/default/", Kind::OAuthOnly},
        {"https://google.com/", Kind::OAuthOnly},
        {"https://notgoogle.com/", Kind::None},
        {"ftp://cloud.example.com/", Kind::BadUrl},
        {"file:///home/alice/contacts.vcf", Kind::BadUrl},
        {"https://", Kind::BadUrl},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DavUrl::CheckStart(QUrl(QString::fromUtf8(c.url))), c.kind) << c.url;
    }
}

TEST(DavUrl, NeverStepsDownFromHttpsNorToPlainHttpElsewhere) {
    const struct {
        const char* from;
        const char* to;
        Kind kind;
    } cases[] = {
        {"https://a.example.com/", "https://b.example.org/dav/", Kind::None},
        {"https://a.example.com/", "http://a.example.com/dav/", Kind::InsecureUrl},
        {"https://a.example.com/", "http://127.0.0.1/dav/", Kind::InsecureUrl},
        {"http://127.0.0.1:1/", "http://localhost:2/", Kind::None},
        {"http://127.0.0.1:1/", "https://a.example.com/", Kind::None},
        {"http://127.0.0.1:1/", "http://a.example.com/", Kind::InsecureUrl},
        {"http://127.0.0.1:1/", "javascript:alert(1)", Kind::BadUrl},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DavUrl::CheckStep(QUrl(QString::fromUtf8(c.from)), QUrl(QString::fromUtf8(c.to))), c.kind)
            << c.from << " -> " << c.to;
    }
}

TEST(DavUrl, OriginsAndWhoGetsThePassword) {
    EXPECT_EQ(DavUrl::Origin(QUrl(QStringLiteral("https://Contacts.iCloud.com/123/"))),
              QStringLiteral("https://contacts.icloud.com:443"));
    EXPECT_EQ(DavUrl::Origin(QUrl(QStringLiteral("http://127.0.0.1:5232/a"))), QStringLiteral("http://127.0.0.1:5232"));
    EXPECT_NE(DavUrl::Origin(QUrl(QStringLiteral("http://127.0.0.1:5232/"))),
              DavUrl::Origin(QUrl(QStringLiteral("http://localhost:5232/"))));

    // The password goes where the user sent it, and on iCloud to its other hosts that the server names.
    const struct {
        const char* named;
        const char* other;
        bool shared;
    } cases[] = {
        {"https://contacts.icloud.com/", "https://p42-contacts.icloud.com:443/1/carddavhome/", true},
        {"https://contacts.iCloud.com/", "https://P42-contacts.icloud.com/", true},
        {"https://p42-contacts.icloud.com/", "https://contacts.icloud.com/", true},
        {"https://cloud.example.com/", "https://cloud.example.com/other/", true},
        {"https://Cloud.Example.com/", "https://cloud.example.com:443/other/", true},
        {"http://127.0.0.1:5232/", "http://127.0.0.1:5232/alice/", true},
        {"http://127.0.0.1:5232/", "http://127.0.0.1:5233/alice/", false},
        {"http://127.0.0.1:5232/", "http://localhost:5232/alice/", false},
        {"https://cloud.example.com/", "https://cloud.example.com:8443/", false},
        {"https://cloud.example.com/", "http://cloud.example.com/", false},
        {"https://dav.example.co.jp/", "https://evil.example.co.jp/", false},
        {"https://example.co.jp/", "https://evil.co.jp/", false},
        {"https://alice.github.io/", "https://mallory.github.io/", false},
        {"https://cloud.example.com/", "https://evil.example.org/", false},
        {"https://example.com/", "https://evil.com/", false},
        {"https://contacts.icloud.com/", "https://contacts.icloud.com.evil.com/", false},
        {"https://contacts.icloud.com/", "https://evilicloud.com/", false},
        {"https://contacts.icloud.evil.com/", "https://p42-contacts.icloud.com/", false},
        {"https://dav.example.com/", "https://p42-contacts.icloud.com/", false},
        {"http://contacts.icloud.com/", "http://p42-contacts.icloud.com/", false},
        {"https://contacts.icloud.com/", "http://p42-contacts.icloud.com/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DavUrl::SharesPassword(QUrl(QString::fromUtf8(c.named)), QUrl(QString::fromUtf8(c.other))), c.shared)
            << c.named << " -> " << c.other;
    }
}

TEST(DavUrl, BareAndShown) {
    EXPECT_TRUE(DavUrl::IsBare(QUrl(QStringLiteral("https://contacts.icloud.com"))));
    EXPECT_TRUE(DavUrl::IsBare(QUrl(QStringLiteral("https://contacts.icloud.com/"))));
    EXPECT_FALSE(DavUrl::IsBare(QUrl(QStringLiteral("https://cloud.example.com/remote.php/dav"))));
    EXPECT_EQ(DavUrl::Shown(QUrl(QStringLiteral("https://alice:secret@cloud.example.com/dav"))),
              QStringLiteral("https://cloud.example.com/dav"));
}

} // namespace
