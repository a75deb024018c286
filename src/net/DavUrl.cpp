/*
 * Turns the user's text into a URL and rules, from scheme, host, port and password, whether a
 * conversation may begin at a URL, move on to another, and carry the password there. CheckStart
 * judges the first URL and CheckStep each later one, both through IsLoopback; SharesPassword
 * compares Origin strings built the same way for both URLs. Nothing is kept between calls.
 */
#include "net/DavUrl.h"

#include <QHostAddress>

namespace {

// Matches the domain or a host under it at a dot: for "icloud.com", "p42-contacts.icloud.com"
// matches and "xicloud.com" does not. The comparison is case-sensitive, so callers lowercase the
// host.
bool HostIsOrUnder(const QString& host, const char* domain) {
    const QString d = QLatin1String(domain);
    return host == d || host.endsWith(QLatin1Char('.') + d);
}

bool HttpScheme(const QUrl& url) {
    return url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
}

} // namespace

namespace DavUrl {

QUrl FromUserText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const QString full = trimmed.contains(QLatin1String("://")) ? trimmed : QStringLiteral("https://") + trimmed;
    return QUrl(full, QUrl::StrictMode);
}

DavFailure::Kind CheckStart(const QUrl& url) {
    if (!url.isValid() || !HttpScheme(url) || url.host().isEmpty()) {
        return DavFailure::Kind::BadUrl;
    }
    if (!url.password().isEmpty()) {
        return DavFailure::Kind::PasswordInUrl;
    }
    if (IsGoogle(url)) {
        return DavFailure::Kind::OAuthOnly;
    }
    if (url.scheme() == QLatin1String("http") && !IsLoopback(url.host())) {
        return DavFailure::Kind::InsecureUrl;
    }
    return DavFailure::Kind::None;
}

DavFailure::Kind CheckStep(const QUrl& from, const QUrl& to) {
    if (!to.isValid() || !HttpScheme(to) || to.host().isEmpty()) {
        return DavFailure::Kind::BadUrl;
    }
    if (to.scheme() == QLatin1String("http") && (from.scheme() == QLatin1String("https") || !IsLoopback(to.host()))) {
        return DavFailure::Kind::InsecureUrl;
    }
    return DavFailure::Kind::None;
}

bool IsLoopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool IsBare(const QUrl& url) {
    const QString path = url.path();
    return (path.isEmpty() || path == QLatin1String("/")) && !url.hasQuery();
}

QString Origin(const QUrl& url) {
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    return url.scheme() + QLatin1String("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

bool SharesPassword(const QUrl& named, const QUrl& other) {
    if (Origin(named) == Origin(other)) {
        return true;
    }
    const auto iCloud = [](const QUrl& url) {
        return url.scheme() == QLatin1String("https") && HostIsOrUnder(url.host().toLower(), "icloud.com");
    };
    return iCloud(named) && iCloud(other);
}

bool IsGoogle(const QUrl& url) {
    const QString host = url.host().toLower();
    return HostIsOrUnder(host, "google.com") || HostIsOrUnder(host, "googleapis.com") ||
           HostIsOrUnder(host, "googleusercontent.com");
}

QString Shown(const QUrl& url) {
    return url.toString(QUrl::RemoveUserInfo);
}

} // namespace DavUrl
