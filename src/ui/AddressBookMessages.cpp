/*
 * Turns what went wrong in an address book conversation into messages for the user. ForFailure
 * maps each failure kind to a string number in a message box and adds arguments for the kinds
 * whose text needs them. It also gathers the address, HTTP status and low-level detail into the
 * box's details. PassedOverLine builds one newline-ended line per card that was skipped, with the
 * reason's text filled in from the card's size or status.
 */
#include "ui/AddressBookMessages.h"

#include "net/DavUrl.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace AddressBookMessages {

MessageService::Message ForFailure(const DavFailure& failure) {
    MessageService::Message message;
    message.captionId = Ids::AddressBookCaption;
    message.icon = MessageService::Icon::Error;
    using Kind = DavFailure::Kind;
    // None and Cancelled set no text number, so the message keeps whatever textId the Message
    // starts with.
    switch (failure.kind) {
    case Kind::None:
    case Kind::Cancelled:
        break;
    case Kind::BadUrl:
        message.textId = Ids::AddressBookBadUrlText;
        break;
    case Kind::InsecureUrl:
        message.textId = Ids::AddressBookInsecureText;
        break;
    case Kind::PasswordInUrl:
        message.textId = Ids::AddressBookPasswordInUrlText;
        break;
    case Kind::OAuthOnly:
        message.textId = Ids::AddressBookGoogleText;
        // The refusal for Google's OAuth-only login is shown as a warning rather than an error.
        message.icon = MessageService::Icon::Warning;
        break;
    case Kind::Unauthorized:
        message.textId = Ids::AddressBookUnauthorizedText;
        break;
    case Kind::CredentialsWithheld:
        message.textId = Ids::AddressBookWithheldText;
        // The detail is this text's argument, which is why the details section below leaves it out
        // for this kind.
        message.args = {failure.detail};
        break;
    case Kind::Forbidden:
        message.textId = Ids::AddressBookForbiddenText;
        break;
    case Kind::NotFound:
    case Kind::NoAddressBook:
        message.textId = Ids::AddressBookNotFoundText;
        break;
    case Kind::Connection:
        message.textId = Ids::AddressBookConnectionText;
        break;
    case Kind::Timeout:
        message.textId = Ids::AddressBookTimeoutText;
        break;
    case Kind::Tls:
        message.textId = Ids::AddressBookTlsText;
        // First argument: the certificate, or a fixed placeholder when it is empty. Second: the
        // TLS errors joined by " / ", or the plain detail when the list is empty.
        message.args = {failure.certificate.isEmpty() ? QString::fromUtf8("(なし)") : failure.certificate,
                        failure.tlsErrors.isEmpty() ? failure.detail : failure.tlsErrors.join(QStringLiteral(" / "))};
        break;
    case Kind::Malformed:
        message.textId = Ids::AddressBookMalformedText;
        break;
    case Kind::TooLarge:
        message.textId = Ids::AddressBookTooLargeText;
        break;
    case Kind::TooManyRedirects:
        message.textId = Ids::AddressBookRedirectsText;
        break;
    case Kind::ServerError:
        message.textId = Ids::AddressBookServerErrorText;
        message.args = {QString::number(failure.httpStatus)};
        break;
    }
    // Where it happened, and what Qt or the XML reader said: for the user who asks an administrator.
    QStringList detail;
    if (!failure.url.isEmpty()) {
        detail << DavUrl::Shown(failure.url);
    }
    if (failure.httpStatus != 0) {
        detail << QStringLiteral("HTTP %1").arg(failure.httpStatus);
    }
    if (!failure.detail.isEmpty() && failure.kind != Kind::CredentialsWithheld) {
        detail << failure.detail;
    }
    message.detail = detail.join(QLatin1Char('\n'));
    return message;
}

QString PassedOverLine(const PassedOverCard& card) {
    QString why;
    switch (card.reason) {
    case PassedOverCard::Reason::TooLarge:
        // The size is shown in mebibytes with one decimal: 5,767,168 bytes divided by 1,048,576
        // gives "5.5".
        why = StringTable::Text(Ids::AddressBookCardTooLarge)
                  .arg(QString::number(static_cast<double>(card.size) / (1 << 20), 'f', 1));
        break;
    case PassedOverCard::Reason::NotOnServer:
        why = StringTable::Text(Ids::AddressBookCardGone).arg(card.status);
        break;
    case PassedOverCard::Reason::NotReturned:
        why = StringTable::Text(Ids::AddressBookCardMissing);
        break;
    case PassedOverCard::Reason::NotAVCard:
        why = StringTable::Text(Ids::AddressBookCardNotVCard);
        break;
    case PassedOverCard::Reason::BadBytes:
        why = StringTable::Text(Ids::AddressBookCardBadBytes).arg(card.size);
        break;
    }
    // Each line ends in a newline, so a caller can concatenate lines directly.
    return card.path + QStringLiteral(": ") + why + QLatin1Char('\n');
}

} // namespace AddressBookMessages
