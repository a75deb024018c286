#pragma once

#include "net/DavFailure.h"

#include <QString>
#include <QUrl>

// Where a conversation with an address book server may go: plain http:// only to this computer, never from
// https:// down to http://, the user's password only to the origin the user named (and, on iCloud, to its other
// hosts that the server's own answers name). No state; any thread.
namespace DavUrl {

// The server's address as the user typed it: without a scheme it is https://.
QUrl FromUserText(const QString& text);

// Why a URL cannot start a conversation (BadUrl, InsecureUrl, PasswordInUrl, OAuthOnly), or None.
DavFailure::Kind CheckStart(const QUrl& url);

// Why the conversation cannot step from one URL to the next (a redirect, an address an answer names):
// BadUrl, InsecureUrl, or None.
DavFailure::Kind CheckStep(const QUrl& from, const QUrl& to);

// localhost, 127.0.0.0/8 and ::1.
bool IsLoopback(const QString& host);

// True for a URL with nothing after the host: discovery starts at its /.well-known/carddav.
bool IsBare(const QUrl& url);

// Scheme, host and port (the default port written out): what the password is bound to.
QString Origin(const QUrl& url);

// Whether the password given for the server the user named may go to another URL, one that the server's own
// answers name: only to the same origin, except on iCloud, which keeps each user's address books on a host of
// their own (contacts.icloud.com names p42-contacts.icloud.com): there to any https:// host under icloud.com.
bool SharesPassword(const QUrl& named, const QUrl& other);

// Google's hosts, whose CardDAV takes OAuth only.
bool IsGoogle(const QUrl& url);

// The URL as it may be shown or logged: without user name or password.
QString Shown(const QUrl& url);

} // namespace DavUrl
