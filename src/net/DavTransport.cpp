/*
 * Carries out one HTTP request at a time and hands back either a DavAnswer or a DavFailure through
 * the Done given to Send. Send resets the per-request state and calls Start, which builds each
 * hop's request, adds the password only for trusted origins and arms the silence timer.
 * OnReadyRead collects the body against a byte budget shared by all requests since ResetBudget.
 * OnFinished sorts the end into a stop, a connection error, a redirect (Start again), a body cut
 * short or an answer. Stop only records a reason and aborts, leaving the report to OnFinished,
 * while Abort drops the request without calling Done.
 */
#include "net/DavTransport.h"

#include "net/DavUrl.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace {

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Errors of the connection or of a proxy, as against those Qt derives from an HTTP status.
bool IsTransportError(QNetworkReply::NetworkError error) {
    // Relies on the order of Qt's enum: connection and proxy errors lie below ContentAccessDenied,
    // while the errors from there on are derived from HTTP statuses, so a 404 still arrives as an
    // answer with its status.
    return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// Fewer bytes came than the server announced. A body Qt decompressed is measured against no announced length.
bool CutShort(const QNetworkReply& reply, qint64 received) {
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    // Example: Content-Length 1000 and 600 bytes received with no Content-Encoding is cut short;
    // with gzip the length is that of the compressed body, so no check is made.
    return length.isValid() && (encoding.isEmpty() || encoding == "identity") && received < length.toLongLong();
}

DavFailure::Kind KindOfNetworkError(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return DavFailure::Kind::Tls;
    case QNetworkReply::TimeoutError:
        return DavFailure::Kind::Timeout;
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::UnknownContentError:
        return DavFailure::Kind::Malformed;
    default:
        return DavFailure::Kind::Connection;
    }
}

} // namespace

DavTransport::DavTransport(QString user, QString password, DavLimits limits, QObject* parent)
    : QObject(parent), limits_(limits) {
    // Manual redirects let OnFinished count and check each hop and let Start decide the
    // credentials for each origin anew.
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    if (!user.isEmpty()) {
        authorization_ = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    }
    silence_.setSingleShot(true);
    // The timer is single-shot and restarted on every progress, so it fires only after
    // limits_.timeout with no movement at all.
    connect(&silence_, &QTimer::timeout, this, [this] { Stop(DavFailure::Kind::Timeout); });
}

DavTransport::~DavTransport() {
    Abort();
    authorization_.fill('\0');
}

void DavTransport::Trust(const QUrl& url) {
    // Trust is keyed by DavUrl::Origin, so every URL with the same key gets the password.
    trusted_.insert(DavUrl::Origin(url));
}

bool DavTransport::Trusted(const QUrl& url) const {
    return trusted_.contains(DavUrl::Origin(url));
}

void DavTransport::Send(const QByteArray& method, const QUrl& url, int depth, const QByteArray& body, Done done) {
    // Drops any request still under way without calling its Done; redirects_ is reset per Send,
    // not per hop.
    Abort();
    method_ = method;
    body_ = body;
    depth_ = depth;
    redirects_ = 0;
    done_ = std::move(done);
    Start(url);
}

void DavTransport::Start(const QUrl& url) {
    url_ = url;
    // Per hop: the body of a redirect answer is discarded before the next hop begins.
    answer_.clear();
    sslErrors_.clear();
    stoppedFor_ = DavFailure::Kind::None;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Brisolet-Phonebook"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept", "application/xml, text/xml, text/vcard");
    if (!body_.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml; charset=utf-8"));
    }
    if (depth_ >= 0) {
        request.setRawHeader("Depth", QByteArray::number(depth_));
    }
    // Decided per hop: after a redirect to an untrusted origin the header is left out, and the
    // answer records credentialsSent as false.
    credentialsSent_ = !authorization_.isEmpty() && Trusted(url);
    if (credentialsSent_) {
        request.setRawHeader("Authorization", authorization_);
    }
    reply_ = manager_.sendCustomRequest(request, method_, body_);
    connect(reply_, &QNetworkReply::readyRead, this, &DavTransport::OnReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &DavTransport::OnFinished);
    connect(reply_, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) { sslErrors_ = errors; });
    // Any movement either way shows the server is there: the time-out counts silence only.
    connect(reply_, &QNetworkReply::uploadProgress, this, [this] { silence_.start(limits_.timeout); });
    connect(reply_, &QNetworkReply::downloadProgress, this, [this] { silence_.start(limits_.timeout); });
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        // received_ spans every request since ResetBudget. Example: a budget of 64 MiB with 60 MiB
        // already received stops a 5 MiB announcement before its body arrives.
        if (length.isValid() && length.toLongLong() > limits_.maxBytes - received_) {
            Stop(DavFailure::Kind::TooLarge);
        }
    });
    silence_.start(limits_.timeout);
}

void DavTransport::OnReadyRead() {
    const QByteArray bytes = reply_->readAll();
    received_ += bytes.size();
    // Counted before it is kept, so the read that crosses the budget is not appended.
    if (received_ > limits_.maxBytes) {
        Stop(DavFailure::Kind::TooLarge);
        return;
    }
    answer_.append(bytes);
}

void DavTransport::Stop(DavFailure::Kind why) {
    // Only the first reason is kept; a time-out after a size stop does not replace it.
    if (reply_ && stoppedFor_ == DavFailure::Kind::None) {
        stoppedFor_ = why;
        reply_->abort(); // finishes the reply: OnFinished reports why
    }
}

void DavTransport::OnFinished() {
    silence_.stop();
    // reply_ stays set through the leftover read, because OnReadyRead reads through it.
    QNetworkReply* reply = reply_;
    reply->deleteLater();
    if (stoppedFor_ != DavFailure::Kind::None) {
        reply_ = nullptr;
        Fail(stoppedFor_);
        return;
    }
    // Bytes may still be unread when finished arrives before their readyRead was handled.
    if (reply->bytesAvailable() > 0) {
        OnReadyRead();
        if (stoppedFor_ != DavFailure::Kind::None) {
            reply_ = nullptr;
            Fail(stoppedFor_);
            return;
        }
    }
    reply_ = nullptr;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status came, but the connection may still have failed after it (closed half-way through the body):
    // what did come is no answer.
    if (!statusAttribute.isValid() || IsTransportError(reply->error())) {
        const DavFailure::Kind kind = KindOfNetworkError(reply->error());
        DavFailure failure;
        failure.kind = kind;
        failure.url = url_;
        failure.detail = reply->errorString();
        if (kind == DavFailure::Kind::Tls) {
            // Every reason is listed; the subject comes from the first error carrying a
            // certificate, else from the peer's certificate.
            for (const QSslError& error : sslErrors_) {
                failure.tlsErrors.append(error.errorString());
                if (failure.certificate.isEmpty() && !error.certificate().isNull()) {
                    failure.certificate = error.certificate().subjectDisplayName();
                }
            }
            if (failure.certificate.isEmpty()) {
                failure.certificate = reply->sslConfiguration().peerCertificate().subjectDisplayName();
            }
        }
        Complete({}, failure);
        return;
    }
    const int status = statusAttribute.toInt();
    if (IsRedirect(status) && reply->hasRawHeader("Location")) {
        // A relative Location is resolved against this hop's URL.
        const QUrl target = url_.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
        // The count spans every hop of one Send: with a limit of 5, the sixth redirect fails.
        if (++redirects_ > limits_.maxRedirects) {
            Fail(DavFailure::Kind::TooManyRedirects);
            return;
        }
        if (const DavFailure::Kind step = DavUrl::CheckStep(url_, target); step != DavFailure::Kind::None) {
            Fail(step, DavUrl::Shown(target));
            return;
        }
        // Start reuses method_, body_ and depth_, so every followed redirect repeats the same
        // method and body.
        Start(target);
        return;
    }
    // Qt does not always report a connection that closed before the body's end: the announced length tells.
    if (CutShort(*reply, answer_.size())) {
        Fail(DavFailure::Kind::Connection, QString::fromUtf8("応答が途中で切れました (%1 / %2 バイト)")
                                               .arg(answer_.size())
                                               .arg(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()));
        return;
    }
    DavAnswer answer;
    answer.url = url_;
    answer.status = status;
    answer.body = std::move(answer_);
    answer.credentialsSent = credentialsSent_;
    answer_ = QByteArray();
    Complete(answer, {});
}

void DavTransport::Fail(DavFailure::Kind kind, const QString& detail) {
    DavFailure failure;
    failure.kind = kind;
    failure.url = url_;
    failure.detail = detail;
    Complete({}, failure);
}

void DavTransport::Complete(const DavAnswer& answer, const DavFailure& failure) {
    answer_.clear();
    // Moved out and cleared before the call, so the callback may Send the next request without its
    // new Done being wiped.
    Done done = std::move(done_);
    done_ = {};
    if (done) {
        done(answer, failure);
    }
}

void DavTransport::Abort() {
    silence_.stop();
    // Done is cleared and the signals disconnected before the abort, so the aborted reply neither
    // reaches OnFinished nor calls Done.
    done_ = {};
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    answer_.clear();
}
