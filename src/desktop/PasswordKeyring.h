#pragma once

#include <QString>

#include <functional>

class QObject;

// The desktop's keyring (the Secret Service of GNOME Keyring, KWallet, KeePassXC ...) through QtKeychain: the only
// place the program keeps the password of an address book server, never the settings or any plain file
// (QtKeychain's plain-text fallback stays off). Each answer comes later, from the event loop, to a slot of the
// context object, and not at all once that object is gone. Tests and the screenshot tour put a keyring of their
// own in its place.
// User-interface thread only.
class PasswordKeyring {
public:
    enum class Status {
        Ok,
        NotFound,    // no password is kept under the key
        Unavailable, // there is no keyring to ask (no Secret Service on the desktop)
        Failed,      // the keyring refused (locked, access denied)
    };
    using ReadDone = std::function<void(Status status, const QString& password, const QString& error)>;
    using Done = std::function<void(Status status, const QString& error)>;

    virtual ~PasswordKeyring() = default;
    virtual void Read(const QString& key, QObject* context, ReadDone done) = 0;
    virtual void Write(const QString& key, const QString& password, QObject* context, Done done) = 0;
    virtual void Remove(const QString& key, QObject* context, Done done) = 0;

    // The desktop's keyring, or the tests'.
    static PasswordKeyring& Instance();
    // The keyring Instance gives in place of the desktop's (nullptr: the desktop's again): for the tests, and for
    // the screenshot tour, which never touches the user's.
    static void SetStandIn(PasswordKeyring* keyring);
    // The key of a user's password on a server.
    static QString KeyOf(const QString& server, const QString& user);
};
