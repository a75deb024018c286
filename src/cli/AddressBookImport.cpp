/*
 * Imports contacts from a CardDAV address book into a phonebook file from the command line.
 * RunAddressBookImport parses the arguments and checks the URL before any connection. It takes a
 * password from an environment variable or the terminal, and loads an existing phonebook into a
 * scratch store when --into is given. It then runs CardDavClient's discovery and, unless --list is
 * given, a fetch of one chosen book, each inside a local event loop that stop signals can cancel.
 * Cards that were passed over are reported on err, and the remaining contacts go to
 * AddContactsAndSave.
 */
#include "cli/AddressBookImport.h"

#include "cli/Cli.h"
#include "cli/CliFiles.h"
#include "cli/ContactCommands.h"
#include "cli/ScratchStore.h"
#include "cli/StopSignals.h"
#include "net/AddressBookContacts.h"
#include "net/CardDavClient.h"
#include "net/DavUrl.h"
#include "platform/Terminal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace {

// The only sources of a password are this variable and the terminal; an option starting with
// --password is rejected.
constexpr char kPasswordVariable[] = "PHONEBOOK_CARDDAV_PASSWORD";

// url is the first plain argument and outPath the second (empty with --list); into, user and book
// may each be given at most once.
struct Options {
    std::string url;
    std::string outPath;
    std::optional<std::string> into;
    std::optional<std::string> user;
    std::optional<std::string> book;
    bool list = false;
};

// False for arguments that do not make an import from an address book (a usage error).
bool Parse(const std::vector<std::string>& arguments, Options& options, std::ostream& err) {
    std::vector<std::string> plain;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Points at the field of one of the three options that take a value, or is null for any
        // other argument.
        std::optional<std::string>* value = argument == "--into"          ? &options.into
                                            : argument == "--user"        ? &options.user
                                            : argument == "--addressbook" ? &options.book
                                                                          : nullptr;
        if (value) {
            // A repeated option, or one standing last with no value after it (as in "... --user"),
            // is a usage error.
            if (*value || i + 1 >= arguments.size()) {
                return false;
            }
            *value = arguments[++i];
        } else if (argument == "--list") {
            options.list = true;
        } else if (argument.starts_with("--password")) {
            // Unlike other usage errors, this one explains itself, so that a password is not
            // retried on the command line.
            err << "phonebook-cli: the password is never taken from the command line: set " << kPasswordVariable
                << ", or type it when asked\n";
            return false;
        } else if (argument.starts_with("--")) {
            return false;
        } else {
            plain.push_back(argument);
        }
    }
    // --list takes the URL alone and refuses --into and --addressbook but allows --user; an import
    // needs exactly the URL and the output path.
    if (options.list) {
        if (plain.size() != 1 || options.into || options.book) {
            return false;
        }
    } else if (plain.size() != 2) {
        return false;
    }
    options.url = plain[0];
    options.outPath = options.list ? std::string() : plain[1];
    return true;
}

std::string Text(const QString& text) {
    return text.toStdString();
}

// What went wrong, in plain words.
std::string FailureText(const DavFailure& failure) {
    // The detail is empty for kinds built from CheckStart alone, which is what selects the shorter
    // InsecureUrl and Connection wordings.
    const std::string detail = Text(failure.detail);
    switch (failure.kind) {
    case DavFailure::Kind::None:
        return {};
    case DavFailure::Kind::BadUrl:
        return "not an address of a server: give https://SERVER/...";
    case DavFailure::Kind::InsecureUrl:
        return detail.empty()
                   ? "plain http:// only to this computer (localhost, 127.0.0.1): use https://"
                   : "the server sent the conversation to " + detail + " over plain http://, which is refused";
    case DavFailure::Kind::PasswordInUrl:
        return std::string("a password in the URL is refused: set ") + kPasswordVariable + ", or type it when asked";
    case DavFailure::Kind::OAuthOnly:
        return "Google's CardDAV accepts OAuth only, not a password: export the contacts as vCard in Google "
               "Contacts (contacts.google.com) and import that file";
    case DavFailure::Kind::Unauthorized:
        return "wrong user name or password (HTTP 401; iCloud needs an app-specific password; without --user no "
               "password is sent)";
    case DavFailure::Kind::CredentialsWithheld:
        return "the server redirected to another host, " + detail +
               ", which is not sent the password (HTTP 401 there): give that host's address instead";
    case DavFailure::Kind::Forbidden:
        return "not allowed to read it (HTTP 403)";
    case DavFailure::Kind::NotFound:
        return "no address book there (HTTP " + std::to_string(failure.httpStatus) + ")";
    case DavFailure::Kind::NoAddressBook:
        return "the server has no address book for this user";
    case DavFailure::Kind::Connection:
        return "no connection to the server" + (detail.empty() ? "" : ": " + detail);
    case DavFailure::Kind::Timeout:
        return "the server did not answer within 30 seconds";
    case DavFailure::Kind::Tls:
        return failure.certificate.isEmpty()
                   ? "TLS failed: " + detail
                   : "the server's certificate (" + Text(failure.certificate) +
                         ") is not trusted: " + Text(failure.tlsErrors.join(QStringLiteral("; ")));
    case DavFailure::Kind::Malformed:
        return "the server's answer is not the CardDAV XML asked for: " + detail;
    case DavFailure::Kind::TooLarge:
        return "the server's answers are larger than 64 MiB in all";
    case DavFailure::Kind::TooManyRedirects:
        return "more than five redirects";
    case DavFailure::Kind::ServerError:
        return "the server answered HTTP " + std::to_string(failure.httpStatus);
    case DavFailure::Kind::Cancelled:
        return "stopped";
    }
    // Reached only for a kind value outside the listed enumerators.
    return {};
}

std::string PassedOverText(const PassedOverCard& card) {
    switch (card.reason) {
    case PassedOverCard::Reason::TooLarge:
        return "passed over: larger than 4 MiB (" + std::to_string(card.size) + " bytes)";
    case PassedOverCard::Reason::NotOnServer:
        return "passed over: the server no longer gives it (HTTP " + std::to_string(card.status) + ")";
    case PassedOverCard::Reason::NotReturned:
        return "passed over: missing from the server's answer";
    case PassedOverCard::Reason::NotAVCard:
        return "passed over: not a vCard";
    case PassedOverCard::Reason::BadBytes:
        // The card is still read, only its undefined bytes are dropped, so the counting in
        // RunAddressBookImport does not count it as passed over.
        return std::to_string(card.size) + " bytes its charset does not define were left out";
    }
    return {};
}

// Runs a discovery or a fetch to its end; a stop signal cancels it.
bool RunToEnd(CardDavClient& client, const std::function<void()>& start) {
    start();
    // The loop is entered only while the client runs, so it waits only for a finished signal that
    // is still to come.
    if (client.Running()) {
        QEventLoop loop;
        QObject::connect(&client, &CardDavClient::finished, &loop, &QEventLoop::quit);
        QTimer stop;
        // Polls StopSignals every 50 ms and cancels the client; the loop still ends only through
        // the client's finished signal.
        QObject::connect(&stop, &QTimer::timeout, &client, [&client] {
            if (StopSignals::Stopping()) {
                client.Cancel();
            }
        });
        stop.start(50);
        loop.exec();
    }
    // The result comes from the client's recorded failure, not from how the loop ended.
    return !client.Failure().Failed();
}

// With no name, the result is the single book, or null for zero or several books. With a name, the
// first book matching its display name, shown URL, full path or one of the last two path segments
// wins: for the path "/dav/a/contacts/", section -1 is empty and section -2 is "contacts", so
// "contacts" matches whether or not the path ends in a slash.
const AddressBook* Choose(const std::vector<AddressBook>& books, const std::optional<std::string>& wanted) {
    if (!wanted) {
        return books.size() == 1 ? &books.front() : nullptr;
    }
    const QString name = QString::fromStdString(*wanted);
    for (const AddressBook& book : books) {
        const QString path = book.url.path();
        if (book.name == name || DavUrl::Shown(book.url) == name || path == name ||
            path.section(QLatin1Char('/'), -2, -2) == name || path.section(QLatin1Char('/'), -1) == name) {
            return &book;
        }
    }
    return nullptr;
}

// One line per book, name and shown URL separated by a tab; used on out for --list and on err when
// no book could be chosen.
void ListBooks(const std::vector<AddressBook>& books, std::ostream& stream) {
    for (const AddressBook& book : books) {
        stream << Text(book.name) << "\t" << Text(DavUrl::Shown(book.url)) << "\n";
    }
}

} // namespace

bool IsAddressBookUrl(const std::string& argument) {
    // Only the scheme is checked here; DavUrl::CheckStart judges the rest.
    return argument.starts_with("https://") || argument.starts_with("http://");
}

int RunAddressBookImport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    Options options;
    if (!Parse(arguments, options, err)) {
        return kCliUsage;
    }
    const QUrl url(QString::fromStdString(options.url), QUrl::StrictMode);
    const std::string shownUrl = Text(DavUrl::Shown(url));
    // Runs before a password is asked for or any connection is made; the failure carries only its
    // kind, so an empty detail selects the start-URL wordings.
    if (const DavFailure::Kind start = DavUrl::CheckStart(url); start != DavFailure::Kind::None) {
        DavFailure failure;
        failure.kind = start;
        err << "phonebook-cli: " << shownUrl << ": " << FailureText(failure) << "\n";
        return kCliFailed;
    }
    // --user takes precedence over a user in the URL; with no user at all, no password is asked
    // for.
    std::string user = options.user ? *options.user : Text(url.userName());
    std::string password;
    if (!user.empty()) {
        if (const char* given = std::getenv(kPasswordVariable)) {
            password = given;
        } else {
            std::string error;
            const std::string prompt = "Password for " + user + " at " + Text(url.host()) + ": ";
            // Passing Stopping lets a stop signal end the prompt; that case exits without a
            // message.
            switch (platform::ReadSecretFromTerminal(prompt, password, error, StopSignals::Stopping)) {
            case platform::SecretStatus::Read:
                break;
            case platform::SecretStatus::NoTerminal:
                err << "phonebook-cli: no password for " << user << ": set " << kPasswordVariable
                    << ", or run on a terminal to type it\n";
                return kCliFailed;
            case platform::SecretStatus::Failed:
                err << "phonebook-cli: cannot read the password: " << error << "\n";
                return kCliFailed;
            case platform::SecretStatus::Stopped:
                return kCliFailed;
            }
        }
    }

    // The --into phonebook is loaded into this scratch store first, and the imported contacts are
    // added to it before it is saved to outPath.
    ScratchStore scratch;
    CDbPhoneCtrl& store = scratch.store();
    if (options.into && !LoadPhonebookFile(*options.into, store, err)) {
        return kCliFailed;
    }

    // Qt's network needs an event loop, and so an application object: made here, for this import only.
    std::unique_ptr<QCoreApplication> application;
    // An existing application object is used as it is; the unique_ptr owns and destroys only one
    // made here. The arguments are static because QCoreApplication keeps references to argc and
    // argv.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "phonebook-cli";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    CardDavClient client({url, QString::fromStdString(user), QString::fromStdString(password)});
    // The client was handed new QStrings, so the local buffer is overwritten with zeros before it
    // is released.
    password.assign(password.size(), '\0');
    password.clear();
    if (!RunToEnd(client, [&client] { client.Discover(); })) {
        // A stop that the user asked for is not reported as an error.
        if (!StopSignals::Stopping()) {
            err << "phonebook-cli: " << shownUrl << ": " << FailureText(client.Failure()) << "\n";
        }
        return kCliFailed;
    }
    if (options.list) {
        ListBooks(client.AddressBooks(), out);
        return kCliOk;
    }
    const AddressBook* book = Choose(client.AddressBooks(), options.book);
    if (!book) {
        err << "phonebook-cli: " << shownUrl << ": "
            << (options.book ? "no address book \"" + *options.book + "\"; there are:\n"
                             : std::string("several address books; name one with --addressbook NAME:\n"));
        ListBooks(client.AddressBooks(), err);
        return kCliFailed;
    }
    const std::string bookUrl = Text(DavUrl::Shown(book->url));
    // The fetch gets its own copy of the book, not the pointer into client.AddressBooks().
    const AddressBook chosen = *book;
    if (!RunToEnd(client, [&client, &chosen] { client.Fetch(chosen); })) {
        if (!StopSignals::Stopping()) {
            err << "phonebook-cli: " << bookUrl << ": " << FailureText(client.Failure()) << "\n";
        }
        return kCliFailed;
    }
    std::size_t passedOver = 0;
    // Every card is printed, but BadBytes cards do not add to the count: TooLarge, BadBytes and
    // NotAVCard give passedOver 2.
    auto report = [&](const PassedOverCard& card) {
        err << "phonebook-cli: " << bookUrl << ": " << Text(card.path) << ": " << PassedOverText(card) << "\n";
        passedOver += card.reason == PassedOverCard::Reason::BadBytes ? 0 : 1;
    };
    for (const PassedOverCard& card : client.PassedOver()) {
        report(card);
    }
    // Cards that the reader itself cannot use come back in read.passedOver and are reported the
    // same way as the client's.
    const AddressBookContacts read = ReadAddressBookCards(client.TakeCards());
    for (const PassedOverCard& card : read.passedOver) {
        report(card);
    }
    // Its return value is the exit code of the whole import.
    return AddContactsAndSave(read.source, bookUrl, passedOver, store, options.outPath, out, err);
}
