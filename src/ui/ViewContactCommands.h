#pragma once

#include <QString>

#include <cstddef>

class ContactSource;
class CUtilityView;

// Where the contacts of an import come from, as its preview and its end message name them.
struct ContactOrigin {
    QString name;               // the file's name, or the address book's
    bool cards = false;         // contacts are named by their place in an address book, not by a file's line
    std::size_t passedOver = 0; // contacts passed over before they were read (cards of an address book)
    QString passedOverDetail;   // a line for each of them, for the end message's details
};

// 連絡先のインポート and エクスポート of a phonebook view. The import reads a vCard file or a CSV/TAB file with a
// header row, shows the entries proposed for its contacts in a preview, and adds the checked ones as one
// change; a file in the phonebook's own layout goes to the CSV import instead, which in turn hands contacts
// files it is given to this import. The export writes the selected entries, or all, as vCard 3.0, vCard 2.1
// in Shift-JIS or a spreadsheet's CSV. User-interface thread only.
class ViewContactCommands {
public:
    explicit ViewContactCommands(CUtilityView& view);
    ~ViewContactCommands();
    ViewContactCommands(const ViewContactCommands&) = delete;
    ViewContactCommands& operator=(const ViewContactCommands&) = delete;

    // Runs the import or the export; false for any other command.
    bool OnCommand(int commandId);
    // The import of a chosen file, from its reading to the end message.
    void ImportFile(const QString& path);
    // The preview of contacts that were read, the checked ones added as one change, and the end message.
    void ImportContacts(ContactSource& source, const ContactOrigin& origin);
    void Export();

private:
    CUtilityView& view_;
};
