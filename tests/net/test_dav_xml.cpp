// The XML of CardDAV: multistatus answers as servers write them, and what is refused.
#include "net/DavXml.h"

#include <gtest/gtest.h>

namespace {

TEST(DavXml, ReadsTheAnswersOfDiscovery) {
    // Radicale's prefixes (CR:), a default namespace, and Xandikos's ns0/ns1; a propstat of 404 for what is not
    // there.
    const QByteArray radicale = R"(<?xml version='1.0' encoding='utf-8'?>
<multistatus xmlns="DAV:" xmlns:CR="urn:ietf:params:xml:ns:carddav"><response><href>/alice/</href><propstat><prop>
<resourcetype><principal /><collection /></resourcetype><current-user-principal><href>/alice/</href>
</current-user-principal><CR:addressbook-home-set><href>/alice/</href></CR:addressbook-home-set></prop>
<status>HTTP/1.1 200 OK</status></propstat><propstat><prop><displayname /></prop><status>HTTP/1.1 404 Not Found
</status></propstat></response><response><href>/alice/book%201/</href><propstat><prop><resourcetype>
<CR:addressbook /><collection /></resourcetype><displayname>個人 &amp; 仕事</displayname></prop>
<status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)";
    const DavMultistatus read = ReadMultistatus(radicale);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.resources.size(), 2u);
    const DavResource& principal = read.resources[0];
    EXPECT_EQ(principal.href, QStringLiteral("/alice/"));
    EXPECT_EQ(principal.status, 200);
    EXPECT_TRUE(principal.principal);
    EXPECT_TRUE(principal.collection);
    EXPECT_FALSE(principal.addressBook);
    EXPECT_EQ(principal.principalHref, QStringLiteral("/alice/"));
    EXPECT_EQ(principal.homeSetHrefs, QStringList{QStringLiteral("/alice/")});
    EXPECT_TRUE(principal.displayName.isEmpty());
    const DavResource& book = read.resources[1];
    EXPECT_EQ(book.href, QStringLiteral("/alice/book%201/"));
    EXPECT_TRUE(book.addressBook);
    EXPECT_EQ(book.displayName, QString::fromUtf8("個人 & 仕事"));

    const QByteArray xandikos = R"(<ns0:multistatus xmlns:ns0="DAV:" xmlns:ns1="urn:ietf:params:xml:ns:carddav">
<ns0:response><ns0:href>/user/contacts/addressbook/a.vcf</ns0:href><ns0:propstat><ns0:status>HTTP/1.1 200 OK
</ns0:status><ns0:prop><ns0:getetag>"1"</ns0:getetag><ns0:getcontentlength>5242880</ns0:getcontentlength>
<ns1:address-data><![CDATA[BEGIN:VCARD
FN:佐藤
END:VCARD
]]></ns1:address-data></ns0:prop></ns0:propstat></ns0:response><ns0:response><ns0:href>/x.vcf</ns0:href>
<ns0:status>HTTP/1.1 404 Not Found</ns0:status></ns0:response></ns0:multistatus>)";
    const DavMultistatus cards = ReadMultistatus(xandikos);
    ASSERT_TRUE(cards.error.isEmpty()) << cards.error.toStdString();
    ASSERT_EQ(cards.resources.size(), 2u);
    EXPECT_EQ(cards.resources[0].etag, QStringLiteral("\"1\""));
    EXPECT_EQ(cards.resources[0].contentLength, 5242880);
    ASSERT_TRUE(cards.resources[0].addressData);
    EXPECT_EQ(cards.resources[0].addressData->toStdString(), "BEGIN:VCARD\nFN:佐藤\nEND:VCARD\n");
    EXPECT_EQ(cards.resources[1].status, 404);
    EXPECT_FALSE(cards.resources[1].addressData);
}

TEST(DavXml, RefusesWhatIsNotAMultistatus) {
    // What was wrong is said in Japanese (the XML reader's own words may follow) with where it was.
    const struct {
        const char* what;
        const char* xml;
        const char* lead;
    } cases[] = {
        {"empty", "", "XML の誤り (行 1"},
        {"HTML", "<html><body>Login</body></html>", "最上位の要素 html が DAV:multistatus ではありません (行 1"},
        {"another root in DAV:", R"(<propfind xmlns="DAV:"/>)",
         "最上位の要素 propfind が DAV:multistatus ではありません"},
        {"multistatus outside DAV:", R"(<multistatus xmlns="urn:other"/>)",
         "最上位の要素 multistatus が DAV:multistatus ではありません"},
        {"cut short", R"(<multistatus xmlns="DAV:"><response><href>/a</href>)", "XML の誤り (行 1"},
        {"not well-formed", R"(<multistatus xmlns="DAV:"><response></multistatus>)", "XML の誤り (行 1"},
        {"an entity a DTD declares (the billion laughs)",
         R"(<?xml version="1.0"?><!DOCTYPE m [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>)"
         R"(<multistatus xmlns="DAV:"><response><href>&b;</href></response></multistatus>)",
         "応答に DTD または実体があります (行 1)"},
        {"an external entity",
         R"(<?xml version="1.0"?><!DOCTYPE m [<!ENTITY x SYSTEM "file:///etc/passwd">]>)"
         R"(<multistatus xmlns="DAV:"><response><href>&x;</href></response></multistatus>)",
         "応答に DTD または実体があります"},
        {"an undeclared entity", R"(<multistatus xmlns="DAV:"><response><href>&x;</href></response></multistatus>)",
         "XML の誤り (行 1"},
        {"an element inside address-data",
         R"(<multistatus xmlns="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav"><response><href>/a</href>)"
         R"(<propstat><prop><c:address-data><b/></c:address-data></prop></propstat></response></multistatus>)",
         "XML の誤り (行 1"},
        {"two roots", R"(<multistatus xmlns="DAV:"/><multistatus xmlns="DAV:"/>)", "XML の誤り (行 1"},
    };
    for (const auto& c : cases) {
        const DavMultistatus read = ReadMultistatus(QByteArray(c.xml));
        EXPECT_TRUE(read.error.startsWith(QString::fromUtf8(c.lead))) << c.what << ": " << read.error.toStdString();
        EXPECT_TRUE(read.resources.empty()) << c.what;
    }
}

TEST(DavXml, StatusLines) {
    EXPECT_EQ(StatusOfLine(u"HTTP/1.1 207 Multi-Status"), 207);
    EXPECT_EQ(StatusOfLine(u"  HTTP/1.1 404 Not Found\n"), 404);
    EXPECT_EQ(StatusOfLine(u"HTTP/1.1"), 0);
    EXPECT_EQ(StatusOfLine(u"HTTP/1.1 OK"), 0);
}

TEST(DavXml, MultigetNamesEveryHrefEscaped) {
    const QByteArray body = DavBody::Multiget({QStringLiteral("/a/1.vcf"), QStringLiteral("/a/b&c<d>.vcf")});
    EXPECT_TRUE(body.contains("addressbook-multiget"));
    EXPECT_TRUE(body.contains(">/a/1.vcf<"));
    EXPECT_TRUE(body.contains(">/a/b&amp;c&lt;d&gt;.vcf<"));
    EXPECT_TRUE(body.contains("address-data"));
}

} // namespace
