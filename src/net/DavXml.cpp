/*
 * Writes the request bodies of CardDAV discovery and sync, and reads multistatus answers into
 * DavResource values. ReadMultistatus walks the tokens, refuses DTDs and entity references,
 * requires one DAV:multistatus root and hands each response to ReadResponse. ReadResponse fills a
 * scratch resource per propstat through ReadProp and merges it with TakeProps only when that
 * propstat's status is a success. Every reading helper consumes its element through its end tag,
 * so the caller's loop resumes at the next sibling; on any error the resource list is emptied and
 * error names the fault with its line and column.
 */
#include "net/DavXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Compared with namespaceUri(), so whatever prefixes the server binds to these URIs, "D:" or none,
// read alike.
const QString kDav = QStringLiteral("DAV:");
const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");

bool Is(const QXmlStreamReader& xml, const QString& ns, QLatin1StringView name) {
    return xml.namespaceUri() == ns && xml.name() == name;
}

// Reads the children of the current element, calling element for each child element; ends at its end tag.
template <typename Element>
void ReadChildren(QXmlStreamReader& xml, Element element) {
    // readNextStartElement returns false on the parent's end tag and leaves the reader there. Each
    // callback must consume its child entirely (text, skip or nested read); otherwise the next
    // turn would see the child's own children as siblings.
    while (xml.readNextStartElement()) {
        element();
    }
}

QStringList Hrefs(QXmlStreamReader& xml) {
    QStringList hrefs;
    ReadChildren(xml, [&] {
        if (Is(xml, kDav, QLatin1StringView("href"))) {
            // readElementText's default behaviour makes an element inside an href a reader error,
            // which empties the whole answer.
            hrefs.append(xml.readElementText().trimmed());
        } else {
            xml.skipCurrentElement();
        }
    });
    return hrefs;
}

// The properties of one prop element, into the resource.
void ReadProp(QXmlStreamReader& xml, DavResource& resource) {
    ReadChildren(xml, [&] {
        if (Is(xml, kDav, QLatin1StringView("resourcetype"))) {
            ReadChildren(xml, [&] {
                // Flags are ORed, so order and extra types do not matter:
                // <d:collection/><c:addressbook/> sets collection and addressBook. Each type
                // element is then skipped, since it may have content.
                resource.collection = resource.collection || Is(xml, kDav, QLatin1StringView("collection"));
                resource.principal = resource.principal || Is(xml, kDav, QLatin1StringView("principal"));
                resource.addressBook = resource.addressBook || Is(xml, kCardDav, QLatin1StringView("addressbook"));
                xml.skipCurrentElement();
            });
        } else if (Is(xml, kDav, QLatin1StringView("displayname"))) {
            resource.displayName = xml.readElementText().trimmed();
        } else if (Is(xml, kDav, QLatin1StringView("current-user-principal"))) {
            // Only the first href is kept; an empty current-user-principal leaves principalHref as
            // it was.
            const QStringList hrefs = Hrefs(xml);
            if (!hrefs.isEmpty()) {
                resource.principalHref = hrefs.front();
            }
        } else if (Is(xml, kCardDav, QLatin1StringView("addressbook-home-set"))) {
            // Replaces within one prop; TakeProps appends across propstats.
            resource.homeSetHrefs = Hrefs(xml);
        } else if (Is(xml, kDav, QLatin1StringView("getetag"))) {
            resource.etag = xml.readElementText().trimmed();
        } else if (Is(xml, kDav, QLatin1StringView("getcontentlength"))) {
            bool ok = false;
            // "abc" fails ok and "-5" fails the sign test: either leaves contentLength unset
            // rather than zero.
            const qint64 length = xml.readElementText().trimmed().toLongLong(&ok);
            if (ok && length >= 0) {
                resource.contentLength = length;
            }
        } else if (Is(xml, kCardDav, QLatin1StringView("address-data"))) {
            // readElementText resolves character references and CDATA into text, which is stored
            // as UTF-8 bytes.
            resource.addressData = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).toUtf8();
        } else {
            xml.skipCurrentElement();
        }
    });
}

// Merges one successful propstat: flags ORed, strings replaced only by non-empty ones, home sets
// appended, optionals replaced only when present. Two successful propstats thus combine rather
// than the later erasing the earlier.
void TakeProps(DavResource& to, DavResource&& from) {
    to.collection = to.collection || from.collection;
    to.addressBook = to.addressBook || from.addressBook;
    to.principal = to.principal || from.principal;
    if (!from.displayName.isEmpty()) {
        to.displayName = std::move(from.displayName);
    }
    if (!from.principalHref.isEmpty()) {
        to.principalHref = std::move(from.principalHref);
    }
    to.homeSetHrefs.append(from.homeSetHrefs);
    if (!from.etag.isEmpty()) {
        to.etag = std::move(from.etag);
    }
    // Tests presence, not value: a length of 0 is copied too.
    if (from.contentLength) {
        to.contentLength = from.contentLength;
    }
    if (from.addressData) {
        to.addressData = std::move(from.addressData);
    }
}

DavResource ReadResponse(QXmlStreamReader& xml) {
    DavResource resource;
    ReadChildren(xml, [&] {
        if (Is(xml, kDav, QLatin1StringView("href"))) {
            if (resource.href.isEmpty()) {
                resource.href = xml.readElementText().trimmed();
            } else {
                xml.skipCurrentElement(); // a status for several hrefs: the first stands for them
            }
        } else if (Is(xml, kDav, QLatin1StringView("status"))) {
            // A status directly under response; a later successful propstat overwrites it.
            resource.status = StatusOfLine(xml.readElementText());
        } else if (Is(xml, kDav, QLatin1StringView("propstat"))) {
            DavResource found;
            // Stays 0 when the propstat has no status, which is not a success, so its properties
            // are dropped.
            int status = 0;
            ReadChildren(xml, [&] {
                if (Is(xml, kDav, QLatin1StringView("prop"))) {
                    ReadProp(xml, found);
                } else if (Is(xml, kDav, QLatin1StringView("status"))) {
                    status = StatusOfLine(xml.readElementText());
                } else {
                    xml.skipCurrentElement();
                }
            });
            // Properties the server does not have come in a propstat of their own with 404: only the
            // successful ones count.
            if (status >= 200 && status < 300) {
                TakeProps(resource, std::move(found));
                resource.status = status;
            } else if (resource.status == 0) {
                resource.status = status;
            }
        } else {
            xml.skipCurrentElement();
        }
    });
    return resource;
}

// A request body's start: the document, the namespaces' prefixes, the root element.
void StartBody(QXmlStreamWriter& xml, const QString& ns, const QString& root) {
    // writeNamespace before the root's start tag declares the prefixes d and c on the root, so
    // every element after uses them.
    xml.writeStartDocument();
    xml.writeNamespace(kDav, QStringLiteral("d"));
    xml.writeNamespace(kCardDav, QStringLiteral("c"));
    xml.writeStartElement(ns, root);
}

QByteArray Propfind(const std::initializer_list<std::pair<QString, const char*>>& props) {
    QByteArray body;
    QXmlStreamWriter xml(&body);
    StartBody(xml, kDav, QStringLiteral("propfind"));
    xml.writeStartElement(kDav, QStringLiteral("prop"));
    // Each property is an empty element inside d:prop, naming what the server should return.
    for (const auto& [ns, name] : props) {
        xml.writeEmptyElement(ns, QLatin1String(name));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

} // namespace

// "HTTP/1.1 404 Not Found" gives 404; "HTTP/1.1" alone, "HTTP/1.1 abc" and "HTTP/1.1 42" give 0,
// the last being outside 100 to 999.
int StatusOfLine(QStringView line) {
    // "HTTP/1.1 207 Multi-Status": the number after the first space.
    const QList<QStringView> parts = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2) {
        return 0;
    }
    bool ok = false;
    const int status = parts[1].toInt(&ok);
    return ok && status >= 100 && status <= 999 ? status : 0;
}

DavMultistatus ReadMultistatus(const QByteArray& xmlBytes) {
    DavMultistatus result;
    QXmlStreamReader xml(xmlBytes);
    // Set at the first multistatus; any later top-level start element is an error.
    bool root = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Checked on every token before it is used, so neither a DTD nor an entity reference is
        // ever acted on; the answer yields no resources.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
            result.error = QString::fromUtf8("応答に DTD または実体があります (行 %1)").arg(xml.lineNumber());
            result.resources.clear();
            return result;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        if (root || !Is(xml, kDav, QLatin1StringView("multistatus"))) {
            xml.raiseError(QString::fromUtf8("最上位の要素 %1 が DAV:multistatus ではありません").arg(xml.name()));
            break;
        }
        root = true;
        ReadChildren(xml, [&] {
            if (Is(xml, kDav, QLatin1StringView("response"))) {
                result.resources.push_back(ReadResponse(xml));
            } else {
                xml.skipCurrentElement();
            }
        });
    }
    // An empty body, or one with only comments or a declaration, ends without a root and becomes
    // an error here.
    if (!xml.hasError() && !root) {
        xml.raiseError(QString::fromUtf8("応答に DAV:multistatus がありません"));
    }
    if (xml.hasError()) {
        // Where it is, after what this reader found wrong, or before the XML reader's own (English) words.
        const QString where = QString::fromUtf8("行 %1、列 %2").arg(xml.lineNumber()).arg(xml.columnNumber());
        // CustomError marks messages raised in this file, which come first with the place in
        // parentheses; the reader's own errors get the place first and its text after.
        result.error = xml.error() == QXmlStreamReader::CustomError
                           ? QStringLiteral("%1 (%2)").arg(xml.errorString(), where)
                           : QString::fromUtf8("XML の誤り (%1): %2").arg(where, xml.errorString());
        result.resources.clear();
    }
    return result;
}

namespace DavBody {

QByteArray Discovery() {
    return Propfind({{kDav, "resourcetype"},
                     {kDav, "displayname"},
                     {kDav, "current-user-principal"},
                     {kCardDav, "addressbook-home-set"}});
}

QByteArray HomeSet() {
    return Propfind({{kCardDav, "addressbook-home-set"}});
}

QByteArray AddressBooks() {
    return Propfind({{kDav, "resourcetype"}, {kDav, "displayname"}});
}

QByteArray CardList() {
    return Propfind({{kDav, "resourcetype"}, {kDav, "getetag"}, {kDav, "getcontentlength"}});
}

// Properties come before the hrefs; each href is written as text, so the writer escapes & and < in
// it. No hrefs give a report with only its prop.
QByteArray Multiget(const QStringList& hrefs) {
    QByteArray body;
    QXmlStreamWriter xml(&body);
    StartBody(xml, kCardDav, QStringLiteral("addressbook-multiget"));
    xml.writeStartElement(kDav, QStringLiteral("prop"));
    xml.writeEmptyElement(kDav, QStringLiteral("getetag"));
    xml.writeEmptyElement(kCardDav, QStringLiteral("address-data"));
    xml.writeEndElement();
    for (const QString& href : hrefs) {
        xml.writeTextElement(kDav, QStringLiteral("href"), href);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

} // namespace DavBody
