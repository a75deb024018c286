/*
 * A dialog that finds the address books on a CardDAV server and lets the user pick one to import.
 * The preset box fills in a known server address and hint, and the user types the rest. Connect
 * hands a Login to a CardDavClient, and OnDiscovered shows the books it found or a failure
 * message. Editing any field drops what was found, so 接続 is needed again. The password can be kept
 * in the keyring under a key built from server and user; reading and writing it are asynchronous
 * and check that the fields still match.
 */
#include "ui/CAddressBookDialog.h"

#include "desktop/DialogService.h"
#include "desktop/MessageService.h"
#include "desktop/PasswordKeyring.h"
#include "desktop/ProgramSettings.h"
#include "net/DavUrl.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/AddressBookMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One entry per preset. Its position in kPresets is the Preset value, so the order must follow the
// enum; the static_assert below checks only the count.
struct PresetInfo {
    const char* name;
    const char* url; // empty: the field is left to the user
    int hintId;
};

constexpr PresetInfo kPresets[] = {
    {"iCloud", "https://contacts.icloud.com", Ids::AddressBookICloudHint},
    {"Nextcloud", "https://SERVER/remote.php/dav", Ids::AddressBookNextcloudHint},
    {"Google", "https://www.googleapis.com/carddav/v1/principals/", Ids::AddressBookGoogleText},
    {"その他", "", Ids::AddressBookOtherHint},
};
static_assert(std::size(kPresets) == CAddressBookDialog::PresetCount);

// Marker in the Nextcloud address. std::size counts the terminating NUL, so the marker's length is
// std::size - 1, which is 6.
constexpr char kNextcloudPlaceholder[] = "SERVER";

// String-table texts may contain CRLF line breaks; labels get them as single LFs.
QString ForLabel(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The preset an address stands for.
CAddressBookDialog::Preset PresetOf(const QString& text) {
    const QUrl url = DavUrl::FromUserText(text);
    if (text.isEmpty() || url.host() == QLatin1String("contacts.icloud.com")) {
        return CAddressBookDialog::ICloud;
    }
    if (DavUrl::IsGoogle(url)) {
        return CAddressBookDialog::Google;
    }
    return url.path().contains(QLatin1String("/remote.php/dav")) ? CAddressBookDialog::Nextcloud
                                                                 : CAddressBookDialog::Other;
}

} // namespace

CAddressBookDialog::CAddressBookDialog(QWidget* parent)
    : QDialog(parent), preset_(new QComboBox(this)), server_(new QLineEdit(this)), user_(new QLineEdit(this)),
      password_(new QLineEdit(this)), hint_(new QLabel(this)),
      save_(new QCheckBox(QString::fromUtf8("パスワードを保存する(&K)"), this)), keyringNote_(new QLabel(this)),
      connect_(new QPushButton(QString::fromUtf8("接続(&C)"), this)), status_(new QLabel(this)),
      books_(new QTreeWidget(this)), import_(new QPushButton(QString::fromUtf8("取り込む(&I)"), this)) {
    setObjectName(QStringLiteral("addressBookDialog"));
    setWindowTitle(StringTable::Text(Ids::AddressBookCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* intro = new QLabel(StringTable::Text(Ids::AddressBookIntro), this);
    intro->setWordWrap(true);
    preset_->setObjectName(QStringLiteral("preset"));
    for (const PresetInfo& preset : kPresets) {
        preset_->addItem(QString::fromUtf8(preset.name));
    }
    server_->setObjectName(QStringLiteral("serverUrl"));
    server_->setPlaceholderText(QStringLiteral("https://..."));
    user_->setObjectName(QStringLiteral("userName"));
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    hint_->setObjectName(QStringLiteral("passwordHint"));
    hint_->setWordWrap(true);
    save_->setObjectName(QStringLiteral("savePassword"));
    keyringNote_->setObjectName(QStringLiteral("keyringNote"));
    keyringNote_->setWordWrap(true);
    keyringNote_->hide();
    connect_->setObjectName(QStringLiteral("connectButton"));
    status_->setObjectName(QStringLiteral("statusText"));
    status_->setWordWrap(true);
    books_->setObjectName(QStringLiteral("addressBooks"));
    books_->setHeaderLabels({QString::fromUtf8("アドレス帳"), QStringLiteral("URL")});
    books_->setRootIsDecorated(false);
    books_->setUniformRowHeights(true);
    books_->setAllColumnsShowFocus(true);
    books_->setSelectionMode(QAbstractItemView::SingleSelection);
    books_->header()->setStretchLastSection(true);
    import_->setObjectName(QStringLiteral("importButton"));

    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(preset_);
    serverRow->addWidget(server_, 1);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("サーバー(&S):"), serverRow);
    form->addRow(QString::fromUtf8("ユーザー名(&U):"), user_);
    form->addRow(QString::fromUtf8("パスワード(&P):"), password_);
    form->addRow(QString(), hint_);
    form->addRow(QString(), save_);
    form->addRow(QString(), keyringNote_);
    auto* connectRow = new QHBoxLayout;
    connectRow->addWidget(connect_);
    connectRow->addWidget(status_, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(import_, QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QString::fromUtf8("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(connectRow);
    layout->addWidget(books_, 1);
    layout->addWidget(buttons);

    // activated fires only on the user's choice, so setCurrentIndex in the constructor does not
    // run OnPresetChosen; SelectPreset calls it itself.
    connect(preset_, &QComboBox::activated, this, &CAddressBookDialog::OnPresetChosen);
    connect(connect_, &QPushButton::clicked, this, &CAddressBookDialog::Connect);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Cancel is routed to this class's reject, so it also ends a running discovery.
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddressBookDialog::reject);
    connect(books_, &QTreeWidget::itemSelectionChanged, this, &CAddressBookDialog::UpdateButtons);
    // Double click or Enter on a row imports only when the import button would.
    connect(books_, &QTreeWidget::itemActivated, this, [this] {
        if (import_->isEnabled()) {
            accept();
        }
    });
    // What was found holds for what was typed: a change asks for 接続 again.
    for (QLineEdit* field : {server_, user_, password_}) {
        connect(field, &QLineEdit::textEdited, this, &CAddressBookDialog::ForgetAddressBooks);
    }
    // The hint follows the typed address, but the preset box keeps its index.
    connect(server_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const Preset preset = PresetOf(text);
        hint_->setText(ForLabel(StringTable::Text(kPresets[preset].hintId)));
    });
    // Editing the server or user drops a keyring password that belonged to the old pair. Leaving
    // the field reads the password for the new pair.
    for (QLineEdit* field : {server_, user_}) {
        connect(field, &QLineEdit::textEdited, this, &CAddressBookDialog::ForgetKeptPassword);
        connect(field, &QLineEdit::editingFinished, this, &CAddressBookDialog::ReadKeptPassword);
    }
    // A typed password is the user's own, so ForgetKeptPassword must leave it alone.
    connect(password_, &QLineEdit::textEdited, this, [this] { passwordFromKeyring_ = false; });

    const QString server = ProgramSettings::AddressBookServer();
    const Preset preset = PresetOf(server);
    preset_->setCurrentIndex(preset);
    server_->setText(server.isEmpty() ? QString::fromUtf8(kPresets[ICloud].url) : server);
    hint_->setText(ForLabel(StringTable::Text(kPresets[preset].hintId)));
    user_->setText(ProgramSettings::AddressBookUser());
    // The read is asynchronous: the password and the save box may be filled in after the
    // constructor returns.
    ReadKeptPassword();
    UpdateButtons();
    // Size is measured in widths of 'M': if 'M' is 10 pixels wide, the dialog opens at 520 by 400.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(em * 52, em * 40);
}

CAddressBookDialog::~CAddressBookDialog() = default;

int CAddressBookDialog::DoModal() {
    (user_->text().isEmpty() ? user_ : password_)->setFocus();
    return DialogService::Exec(*this);
}

void CAddressBookDialog::reject() {
    client_.reset(); // a discovery under way ends with the dialog
    QDialog::reject();
}

void CAddressBookDialog::SelectPreset(Preset preset) {
    preset_->setCurrentIndex(preset);
    OnPresetChosen(preset);
}

void CAddressBookDialog::OnPresetChosen(int index) {
    const PresetInfo& preset = kPresets[index];
    hint_->setText(ForLabel(StringTable::Text(preset.hintId)));
    const QString server = server_->text();
    // A preset with an address overwrites the field. Other clears it only when it still holds a
    // preset's address, so the user's own address is kept.
    if (*preset.url) {
        server_->setText(QString::fromUtf8(preset.url));
    } else if (PresetOf(server_->text()) != Other) {
        server_->clear();
    }
    if (server_->text() != server) {
        ForgetKeptPassword();
    }
    ForgetAddressBooks();
    // Nextcloud's address is the user's own server: its placeholder is selected, so typing replaces it.
    const qsizetype placeholder = server_->text().indexOf(QLatin1String(kNextcloudPlaceholder));
    if (index == Nextcloud && placeholder >= 0) {
        server_->setFocus();
        server_->setSelection(static_cast<int>(placeholder), static_cast<int>(std::size(kNextcloudPlaceholder) - 1));
    } else if (index == Other) {
        server_->setFocus();
    }
}

void CAddressBookDialog::Connect() {
    // A second click while discovery runs is ignored, so only one client exists at a time.
    if (Connecting()) {
        return;
    }
    ForgetAddressBooks();
    const CardDavClient::Login login = Login();
    DavFailure refused;
    // These addresses are refused before any network traffic: Google needs OAuth, and a host still
    // equal to the marker was never filled in.
    if (DavUrl::IsGoogle(login.server)) {
        refused.kind = DavFailure::Kind::OAuthOnly;
    } else if (login.server.host().compare(QLatin1String(kNextcloudPlaceholder), Qt::CaseInsensitive) == 0) {
        refused.kind = DavFailure::Kind::BadUrl; // Nextcloud's placeholder, not yet replaced
    }
    if (refused.Failed()) {
        MessageService::Show(AddressBookMessages::ForFailure(refused), this);
        return;
    }
    client_ = std::make_unique<CardDavClient>(login);
    // The finished signal is connected before Discover starts, and OnDiscovered takes the client
    // from there.
    connect(client_.get(), &CardDavClient::finished, this, &CAddressBookDialog::OnDiscovered);
    status_->setText(StringTable::Text(Ids::AddressBookConnecting));
    UpdateButtons();
    client_->Discover();
}

bool CAddressBookDialog::Connecting() const {
    return client_ && client_->Running();
}

void CAddressBookDialog::OnDiscovered() {
    // The client goes once the slot is done: it may not be deleted inside its own signal.
    CardDavClient* client = client_.release();
    client->deleteLater();
    // The client remains usable for the rest of this slot because deleteLater defers deletion to
    // the event loop.
    const DavFailure failure = client->Failure();
    if (failure.Failed()) {
        status_->clear();
        // client_ is already released, so Connecting() is false and the fields are enabled again.
        UpdateButtons();
        MessageService::Show(AddressBookMessages::ForFailure(failure), this);
        return;
    }
    ShowAddressBooks(client->AddressBooks());
    // Server and user are stored only after a discovery succeeds, trimmed as they were sent.
    ProgramSettings::SetAddressBookServer(server_->text().trimmed());
    ProgramSettings::SetAddressBookUser(user_->text().trimmed());
    KeepPassword();
}

void CAddressBookDialog::ShowAddressBooks(const std::vector<AddressBook>& books) {
    // found_ and the tree rows share one order, and ChosenBook maps a row number back through it.
    found_ = books;
    books_->clear();
    for (const AddressBook& book : found_) {
        auto* item = new QTreeWidgetItem(books_, {book.name, DavUrl::Shown(book.url)});
        item->setToolTip(1, DavUrl::Shown(book.url));
    }
    if (books_->topLevelItemCount() > 0) {
        books_->setCurrentItem(books_->topLevelItem(0));
    }
    books_->resizeColumnToContents(0);
    status_->setText(StringTable::Text(Ids::AddressBookFound).arg(found_.size()));
    UpdateButtons();
    import_->setDefault(true);
    books_->setFocus();
}

void CAddressBookDialog::ForgetAddressBooks() {
    // When nothing is shown it returns early, which leaves the status text, such as the connecting
    // text, in place.
    if (found_.empty() && books_->topLevelItemCount() == 0) {
        return;
    }
    found_.clear();
    books_->clear();
    status_->clear();
    UpdateButtons();
}

void CAddressBookDialog::UpdateButtons() {
    const bool connecting = Connecting();
    for (QWidget* field : std::initializer_list<QWidget*>{preset_, server_, user_, password_}) {
        field->setEnabled(!connecting);
    }
    connect_->setEnabled(!connecting);
    // Import needs a finished discovery with results and a current row. Enter triggers 接続 until
    // something is found and 取り込む afterwards.
    import_->setEnabled(!connecting && !found_.empty() && books_->currentItem() != nullptr);
    connect_->setDefault(found_.empty());
    import_->setDefault(!found_.empty());
}

CardDavClient::Login CAddressBookDialog::Login() const {
    // The password is passed as typed, untrimmed, unlike the user name.
    return {DavUrl::FromUserText(server_->text()), user_->text().trimmed(), password_->text()};
}

std::optional<AddressBook> CAddressBookDialog::ChosenBook() const {
    // A missing current item gives row -1, and any row outside found_ gives no book.
    const int row = books_->currentItem() ? books_->indexOfTopLevelItem(books_->currentItem()) : -1;
    if (row < 0 || static_cast<std::size_t>(row) >= found_.size()) {
        return std::nullopt;
    }
    return found_[static_cast<std::size_t>(row)];
}

QString CAddressBookDialog::KeyringKey() const {
    // The same key is used to read, write and remove, built from the server's shown form after
    // parsing and from the trimmed user.
    return PasswordKeyring::KeyOf(DavUrl::Shown(DavUrl::FromUserText(server_->text())), user_->text().trimmed());
}

void CAddressBookDialog::ReadKeptPassword() {
    // Without a user name no password is kept, but a key that is never written still shows whether there is a
    // keyring.
    const bool probe = user_->text().trimmed().isEmpty();
    // Ok and NotFound are ignored for the probe, but Unavailable or Failed still disables saving.
    const QString key = probe ? QStringLiteral("keyring-check") : KeyringKey();
    PasswordKeyring::Instance().Read(
        key, this, [this, key, probe](PasswordKeyring::Status status, const QString& password, const QString& error) {
            switch (status) {
            case PasswordKeyring::Status::Ok:
                // Only for the server and user still in the fields.
                if (probe || key != KeyringKey()) {
                    break;
                }
                // A password already in the field wins over the kept one, which then only checks
                // the save box.
                if (password_->text().isEmpty()) {
                    password_->setText(password);
                    passwordFromKeyring_ = true;
                }
                save_->setChecked(true);
                break;
            case PasswordKeyring::Status::NotFound:
                break;
            case PasswordKeyring::Status::Unavailable:
            case PasswordKeyring::Status::Failed:
                // Without a keyring the save box is cleared and disabled, which makes KeepPassword
                // do nothing.
                save_->setChecked(false);
                save_->setEnabled(false);
                keyringNote_->setText(StringTable::Text(Ids::AddressBookKeyringMissing));
                keyringNote_->setToolTip(error); // the keyring's own words, in English
                keyringNote_->show();
                break;
            }
        });
}

void CAddressBookDialog::ForgetKeptPassword() {
    // Only a password that came from the keyring is cleared; one the user typed survives edits to
    // the server or user.
    if (passwordFromKeyring_) {
        password_->clear();
        passwordFromKeyring_ = false;
    }
}

void CAddressBookDialog::KeepPassword() {
    // Nothing is kept without a keyring or without a user name, because the key needs the user.
    if (!save_->isEnabled() || user_->text().trimmed().isEmpty()) {
        return;
    }
    PasswordKeyring& keyring = PasswordKeyring::Instance();
    if (!save_->isChecked()) {
        // A password kept before goes when the user clears the box.
        keyring.Remove(KeyringKey(), this, [](PasswordKeyring::Status, const QString&) {});
        return;
    }
    // A failed write is reported as a warning with the keyring's error in the details. The books
    // already found stay shown.
    keyring.Write(KeyringKey(), password_->text(), this, [this](PasswordKeyring::Status status, const QString& error) {
        if (status != PasswordKeyring::Status::Ok) {
            MessageService::Message message;
            message.captionId = Ids::AddressBookCaption;
            message.textId = Ids::AddressBookKeyringFailedText;
            message.icon = MessageService::Icon::Warning;
            message.detail = error;
            MessageService::Show(message, this);
        }
    });
}
