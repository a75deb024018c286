#pragma once

#include "net/DavFailure.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkReply;

// The limits of one conversation with an address book server.
struct DavLimits {
    std::chrono::milliseconds timeout{30000}; // the longest silence of the server within one request
    qint64 maxBytes = qint64{64} << 20;       // the answers of one discovery or one fetch together
    qint64 maxCardBytes = qint64{4} << 20;    // one card: a larger one is passed over
    int maxRedirects = 5;                     // for one request
    int batchSize = 100;                      // cards asked for in one REPORT
};

// One answer of the server, after its redirects.
struct DavAnswer {
    QUrl url; // where it came from: the last redirect's target
    int status = 0;
    QByteArray body;
    bool credentialsSent = false; // the request that was answered carried the password
};

// The HTTP side of a conversation with an address book server, one request at a time: HTTP Basic credentials
// sent only to origins it trusts (never after a redirect to another one, never over plain http to another
// computer, never from https down to http), redirects followed up to a limit, TLS errors never ignored, the
// answers counted against a budget and a request given up after a silence of the time-out. Lives on the thread
// that made it, which runs an event loop.
class DavTransport : public QObject {
    Q_OBJECT
public:
    DavTransport(QString user, QString password, DavLimits limits, QObject* parent = nullptr);
    ~DavTransport() override;

    // Lets the password go to the URL's origin.
    void Trust(const QUrl& url);
    bool Trusted(const QUrl& url) const;
    // Starts a new budget of answer bytes (a new discovery or fetch).
    void ResetBudget() { received_ = 0; }
    qint64 Received() const { return received_; }
    const DavLimits& Limits() const { return limits_; }

    // Called once per request, from the event loop, with the answer (failure None) or with why there is none.
    using Done = std::function<void(const DavAnswer& answer, const DavFailure& failure)>;
    // Sends the request; depth < 0 sends no Depth header. The previous request must have ended.
    void Send(const QByteArray& method, const QUrl& url, int depth, const QByteArray& body, Done done);
    // Ends the request under way at once, without calling its Done.
    void Abort();
    bool Busy() const { return reply_ != nullptr; }

private:
    void Start(const QUrl& url);
    void OnReadyRead();
    void OnFinished();
    void Fail(DavFailure::Kind kind, const QString& detail = {});
    void Complete(const DavAnswer& answer, const DavFailure& failure);
    void Stop(DavFailure::Kind why);

    QNetworkAccessManager manager_;
    QByteArray authorization_; // "Basic ..."; empty without a user name
    DavLimits limits_;
    QSet<QString> trusted_;
    QTimer silence_;

    // The request under way.
    QNetworkReply* reply_ = nullptr;
    QByteArray method_;
    QByteArray body_;
    int depth_ = -1;
    QUrl url_;
    int redirects_ = 0;
    bool credentialsSent_ = false;
    QByteArray answer_;
    QList<QSslError> sslErrors_;
    DavFailure::Kind stoppedFor_ = DavFailure::Kind::None;
    Done done_;
    qint64 received_ = 0;
};
