#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The XML of CardDAV (WebDAV multistatus answers, the bodies of PROPFIND and REPORT), read with
// QXmlStreamReader: namespaces as the server binds them, no DTD (an answer with one is refused, so no entity
// is ever expanded or fetched), anything unexpected in the wrong place an error. No state; any thread.

// One resource of a multistatus answer, with the properties this program asks for. Properties count only
// from a propstat whose status is a success.
struct DavResource {
    QString href;   // as the server wrote it (percent-encoded, relative or absolute)
    int status = 0; // the response's own status, or that of its successful propstat; 0 when it gave none
    bool collection = false;
    bool addressBook = false;
    bool principal = false;
    QString displayName;
    QString principalHref;    // current-user-principal
    QStringList homeSetHrefs; // addressbook-home-set
    QString etag;
    std::optional<qint64> contentLength;
    std::optional<QByteArray> addressData; // the card, UTF-8
};

struct DavMultistatus {
    std::vector<DavResource> resources;
    QString error; // empty when the answer was read; else what was wrong and where
};

DavMultistatus ReadMultistatus(const QByteArray& xml);

// The bodies of the requests.
namespace DavBody {
// Depth 0 on the URL the user gave (or on /.well-known/carddav): what it is, and where its user's principal and
// address books are.
QByteArray Discovery();
// Depth 0 on the principal.
QByteArray HomeSet();
// Depth 1 on an address book home: its address books and their names.
QByteArray AddressBooks();
// Depth 1 on an address book: its cards with their ETags and sizes.
QByteArray CardList();
// REPORT addressbook-multiget: the cards of these hrefs (as the listing wrote them).
QByteArray Multiget(const QStringList& hrefs);
} // namespace DavBody

// The status code of a status line ("HTTP/1.1 404 Not Found"), 0 when there is none.
int StatusOfLine(QStringView line);
