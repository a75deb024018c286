#pragma once

#include "net/CardDavClient.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The dialog of 連絡先のインポート → アドレス帳サーバーから: サーバー (the presets iCloud, Nextcloud, Google and
// その他, each with its hint; Google is told to export a vCard instead, since its CardDAV takes no password),
// ユーザー名, パスワード, パスワードを保存する (the desktop's keyring, disabled with the reason when there is none),
// 接続, then the address books found and 取り込む. The server and the user name are remembered in the settings,
// the password only in the keyring, and only after a connection with it succeeded. Accepted leaves the login and
// the chosen address book for the fetch. User-interface thread only.
class CAddressBookDialog : public QDialog {
    Q_OBJECT
public:
    enum Preset { ICloud, Nextcloud, Google, Other, PresetCount };

    explicit CAddressBookDialog(QWidget* parent = nullptr);
    ~CAddressBookDialog() override;

    // Shows the dialog modally (through DialogService).
    int DoModal();

    // As choosing the preset in its list does.
    void SelectPreset(Preset preset);
    // 接続: discovery with what the fields hold; the list fills when it ends (or a message says why not).
    void Connect();
    bool Connecting() const;
    // Shows address books as if a connection had found them (the screenshot tour's pictures).
    void ShowAddressBooks(const std::vector<AddressBook>& books);

    CardDavClient::Login Login() const;
    std::optional<AddressBook> ChosenBook() const;

public slots:
    void reject() override;

private:
    void OnPresetChosen(int index);
    void OnDiscovered();
    void ForgetAddressBooks();
    void UpdateButtons();
    // The password kept for the server and user, and whether there is a keyring at all (asked even without a
    // user name).
    void ReadKeptPassword();
    // A password the keyring filled in belongs to its server and user: it goes when either is edited.
    void ForgetKeptPassword();
    // After a connection with it succeeded: the password into the keyring, or out of it when the box is clear.
    void KeepPassword();
    QString KeyringKey() const;

    QComboBox* preset_;
    QLineEdit* server_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLabel* hint_;
    QCheckBox* save_;
    QLabel* keyringNote_;
    QPushButton* connect_;
    QLabel* status_;
    QTreeWidget* books_;
    QPushButton* import_;
    std::unique_ptr<CardDavClient> client_;
    std::vector<AddressBook> found_;
    bool passwordFromKeyring_ = false; // the password field holds what the keyring gave, untouched
};
