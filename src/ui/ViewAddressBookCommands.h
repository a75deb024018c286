#pragma once

class CUtilityView;

// 連絡先のインポート → アドレス帳サーバーから of a phonebook view: the dialog that connects to a CardDAV server
// and lists its address books, the fetch of the chosen one with its progress and 中断, and then the contacts
// import's preview and end as for a vCard file (ViewContactCommands), the cards the server could not give named
// before it. The server is only read. User-interface thread only.
class ViewAddressBookCommands {
public:
    explicit ViewAddressBookCommands(CUtilityView& view) : view_(view) {}

    // Runs the import; false for any other command.
    bool OnCommand(int commandId);
    void Import();

private:
    CUtilityView& view_;
};
