#pragma once

#include "net/DavFailure.h"
#include "net/DavTransport.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <vector>

struct DavAnswer;
struct DavMultistatus;

// An address book that discovery found.
struct AddressBook {
    QUrl url;
    QString name; // the server's display name, else the last part of the URL
};

// A card as the server gave it.
struct FetchedCard {
    QString path;     // its URL's path, decoded: how it is named to the user
    QByteArray bytes; // the card
    bool text = true; // UTF-8 text out of an XML answer; false: the bytes of a GET, in whatever charset
};

// A card of the address book that is not among the fetched ones, and why.
struct PassedOverCard {
    enum class Reason {
        TooLarge,    // size: larger than the limit of one card (a photo)
        NotOnServer, // status: listed, but gone or refused when it was asked for
        NotReturned, // listed, but the server's answer did not include it
        NotAVCard,   // what the server returned for it does not start with BEGIN:VCARD
        BadBytes,    // size: bytes its charset does not define were left out (the card itself was read)
    };
    QString path;
    Reason reason;
    qint64 size = 0;
    int status = 0;
};

// Reads the address books of a CardDAV server (RFC 6352), read only. Discover finds them from the URL the user
// gave: /.well-known/carddav (RFC 6764) for a bare server address, then the user's principal, its
// addressbook-home-set and a Depth 1 PROPFIND of each home; a URL that names an address book is used as it is.
// Fetch lists the cards of one address book (PROPFIND: hrefs, ETags, sizes) and asks for them in batches of
// addressbook-multiget REPORTs, or one by one with GET for a batch the server cannot answer whole (a card it
// cannot decode makes some servers fail the whole REPORT). Each runs on the event loop of the thread that made
// the client and ends with finished(); Cancel ends it at once. Do not delete the client from a slot of its own
// signals (deleteLater).
class CardDavClient : public QObject {
    Q_OBJECT
public:
    struct Login {
        QUrl server;
        QString user; // empty: no credentials are sent
        QString password;
    };

    explicit CardDavClient(Login login, DavLimits limits = {}, QObject* parent = nullptr);
    ~CardDavClient() override;

    void Discover();
    void Fetch(const AddressBook& book);
    void Cancel();

    bool Running() const { return running_; }
    // After finished(): why it failed, or Kind::None.
    const DavFailure& Failure() const { return failure_; }
    const std::vector<AddressBook>& AddressBooks() const { return books_; }
    // The fetched cards in the order of their paths, and those passed over.
    std::vector<FetchedCard> TakeCards() { return std::move(cards_); }
    const std::vector<PassedOverCard>& PassedOver() const { return passedOver_; }
    // The server's URL as the login gave it, its user name taken out.
    const QUrl& Server() const { return server_; }

signals:
    void progress(int cardsDone, int cardsTotal);
    void finished();

private:
    struct Listed {
        QString href; // as the listing wrote it, for the REPORT
        QUrl url;
        QString path;
        qint64 size = -1;
    };

    bool Begin();
    void Finish(DavFailure failure = {});
    // Finishes with the failure; false, for the callers' returns.
    bool Fail(DavFailure::Kind kind, const QUrl& url, const QString& detail = {}, int httpStatus = 0);
    bool Fail(DavFailure::Kind kind, const DavAnswer& answer, const QString& detail = {});
    // False (and finished) when the answer is not a success.
    bool Succeeded(const DavAnswer& answer, const DavFailure& failure);
    // False (and finished) when the answer is not a success or not a multistatus.
    bool Read(const DavAnswer& answer, const DavFailure& failure, DavMultistatus& multistatus);
    // The URL an href of an answer names, trusted for the password when it is one of the server's own; false
    // (and finished) when the conversation may not go there.
    bool Resolve(const QUrl& base, const QString& href, QUrl& url);
    void Propfind(const QUrl& url, int depth, const QByteArray& body,
                  void (CardDavClient::*next)(const DavAnswer&, const DavFailure&));

    void OnWellKnown(const DavAnswer& answer, const DavFailure& failure);
    void OnContext(const DavAnswer& answer, const DavFailure& failure);
    void OnPrincipal(const DavAnswer& answer, const DavFailure& failure);
    void ListNextHome();
    void OnHome(const DavAnswer& answer, const DavFailure& failure);

    void OnCardList(const DavAnswer& answer, const DavFailure& failure);
    void NextBatch();
    void OnBatch(const DavAnswer& answer, const DavFailure& failure);
    void GetNext();
    void OnGet(const DavAnswer& answer, const DavFailure& failure);
    void Take(const Listed& card, QByteArray bytes, bool text);

    Login login_;
    QUrl server_;
    DavTransport transport_;
    bool running_ = false;
    DavFailure failure_;

    std::vector<AddressBook> books_;
    std::vector<QUrl> homes_;

    QUrl book_;
    std::vector<Listed> todo_;
    std::size_t next_ = 0;     // the first card of the batch under way
    std::size_t batchEnd_ = 0; // the end of the batch under way
    std::size_t get_ = 0;      // the card asked for by GET
    std::vector<FetchedCard> cards_;
    std::vector<PassedOverCard> passedOver_;
};
