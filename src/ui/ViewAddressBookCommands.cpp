/*
 * Imports contacts from an address book on a server into the phonebook. Import checks the store,
 * lets the user pick a book, and fetches its cards with a CardDavClient while a progress dialog
 * that can cancel the fetch runs. Failures other than a cancel are reported. The cards are then
 * read, and cards the server or the reader could not handle are named in a warning. The contacts
 * finally go to the view's contact commands for the usual preview and import.
 */
#include "ui/ViewAddressBookCommands.h"

#include "data/store/CDbPhoneCtrl.h"
#include "desktop/CommandErrors.h"
#include "desktop/DialogService.h"
#include "desktop/MessageService.h"
#include "document/CUtilityDoc.h"
#include "net/AddressBookContacts.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/AddressBookMessages.h"
#include "ui/CAddressBookDialog.h"
#include "ui/CAddressBookProgressDialog.h"
#include "ui/CUtilityView.h"
#include "ui/ViewContactCommands.h"

bool ViewAddressBookCommands::OnCommand(int commandId) {
    if (commandId != Cmd::ContactImportServer) {
        return false;
    }
    Import();
    return true;
}

void ViewAddressBookCommands::Import() {
    // The store is checked before any dialog or network work, so a phonebook that cannot take
    // contacts stops here.
    if (!CommandErrors::StoreUsable(view_.GetDocument()->Store().EnsureTable(), &view_)) {
        return;
    }
    CAddressBookDialog dialog(&view_);
    // A closed dialog, or one with no book chosen, ends the command silently.
    if (dialog.DoModal() != QDialog::Accepted || !dialog.ChosenBook()) {
        return;
    }
    const AddressBook book = *dialog.ChosenBook();
    CardDavClient client(dialog.Login());
    // client is declared before progress, so it outlives the dialog whose cancel button calls
    // client.Cancel.
    CAddressBookProgressDialog progress([&client] { client.Cancel(); }, &view_);
    // Both connections are made before Fetch, so no progress or finish signal sent during the
    // fetch is missed.
    QObject::connect(&client, &CardDavClient::progress, &progress, &CAddressBookProgressDialog::SetProgress);
    QObject::connect(&client, &CardDavClient::finished, &progress, &CAddressBookProgressDialog::Finish);
    client.Fetch(book);
    // The progress dialog is shown only while the fetch is still running. A fetch that already
    // ended inside Fetch shows none.
    if (client.Running()) {
        DialogService::Exec(progress);
    }
    if (client.Failure().Failed()) {
        // A cancel by the user ends without a message.
        if (client.Failure().kind != DavFailure::Kind::Cancelled) {
            MessageService::Show(AddressBookMessages::ForFailure(client.Failure()), &view_);
        }
        return;
    }

    AddressBookContacts read = ReadAddressBookCards(client.TakeCards());
    std::vector<PassedOverCard> notices = client.PassedOver();
    // Cards the server passed over and cards that could not be read are named together in a single
    // list.
    notices.insert(notices.end(), read.passedOver.begin(), read.passedOver.end());
    ContactOrigin origin;
    origin.name = book.name;
    origin.cards = true;
    if (!notices.empty()) {
        // Named before the preview, so the user knows what the list lacks; and again in the end's details.
        QString lines;
        for (const PassedOverCard& card : notices) {
            lines += AddressBookMessages::PassedOverLine(card);
            // BadBytes cards appear in the warning's lines but are not counted in
            // origin.passedOver or added to its detail.
            if (card.reason != PassedOverCard::Reason::BadBytes) {
                ++origin.passedOver;
                origin.passedOverDetail += AddressBookMessages::PassedOverLine(card);
            }
        }
        MessageService::Message message;
        message.captionId = Ids::AddressBookCaption;
        message.textId = Ids::AddressBookPassedOverText;
        message.icon = MessageService::Icon::Warning;
        // The count shown covers every notice, BadBytes cards included.
        message.args = {QString::number(notices.size())};
        message.detail = lines;
        MessageService::Show(message, &view_);
    }
    // The import stops only when there are no contacts and none went unread. An address book whose
    // cards all failed to read still goes on to the import.
    if (read.source.Contacts().empty() && read.source.ContactsNotRead() == 0) {
        MessageService::Ok(Ids::AddressBookCaption, Ids::AddressBookEmptyText, MessageService::Icon::Warning, &view_);
        return;
    }
    view_.ContactCommands().ImportContacts(read.source, origin);
}
