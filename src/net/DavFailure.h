#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>

// Why a conversation with an address book server ended without its result, with what the user needs to act on
// it. The program and phonebook-cli each word it in their own language.
struct DavFailure {
    enum class Kind : std::uint8_t {
        None,
        BadUrl,              // not an http:// or https:// URL with a host
        InsecureUrl,         // plain http:// to another computer, or a step from https:// down to http://
        PasswordInUrl,       // the URL carries a password, which belongs in the keyring or the environment
        OAuthOnly,           // Google: its CardDAV takes no password, only OAuth
        Unauthorized,        // 401: wrong user name or password, or none given
        CredentialsWithheld, // 401 from a host a redirect led to, which was not sent the password
        Forbidden,           // 403
        NotFound,            // 404 or 410
        NoAddressBook,       // the server answered, but discovery found no address book
        Connection,          // refused, reset, host not found, network unreachable
        Timeout,             // a request went unanswered for the whole time-out
        Tls,                 // the certificate was not trusted, or the TLS handshake failed
        Malformed,           // the answer is not the XML that was asked for
        TooLarge,            // the answers together passed the limit
        TooManyRedirects,    // more than five redirects for one request
        ServerError,         // any other HTTP status that is not a success
        Cancelled,           // the user (or a stop signal) ended it
    };

    Kind kind = Kind::None;
    QUrl url;              // the request that failed (no user name or password in it)
    int httpStatus = 0;    // for ServerError, and the statuses above
    QString detail;        // Qt's text of a network error, the XML reader's, a redirect's target host
    QString certificate;   // Tls: the subject of the certificate that was refused, when there was one
    QStringList tlsErrors; // Tls: each reason, as Qt words it

    bool Failed() const { return kind != Kind::None; }
};
