#include "ui/CInputDataDialog.h"

#include "data/entry/FieldRules.h"
#include "data/entry/ReadingGuess.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/DialogService.h"
#include "desktop/MessageService.h"
#include "desktop/ShiftJisText.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/EntryField.h"
#include "ui/FieldText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct FieldRule {
    const char* objectName;
    const char* label;
    int widthDlu; // the control's width in the dialog template
    EntryField::Input input;
    const CharSet* chars; // none: any character
    std::size_t maxBytes; // 0: no limit while typing
    int charsText;        // the message when a character is refused (0: refused characters are dropped)
    int lengthText;
};

// In FieldIndex order, which is also the tab order.
const FieldRule kRules[FieldIndex::Count] = {
    {"memoryNumberEdit", "メモリ番号 ：", 46, EntryField::Input::Direct, &DigitChars, 0, Ids::NumberCharsText, 0},
    {"nameEdit", "名前 ：", 98, EntryField::Input::InputMethod, nullptr, kNameMaxBytes, 0, Ids::NameLengthText},
    {"readingEdit", "読み ：", 98, EntryField::Input::HalfWidthKana, &ReadingChars, kReadingMaxBytes,
     Ids::ReadingCharsText, Ids::ReadingLengthText},
    {"phone1Edit", "電話番号１ ：", 129, EntryField::Input::Direct, &PhoneNumberChars, kPhoneMaxBytes, 0,
     Ids::Phone1LengthText},
    {"phone2Edit", "電話番号２ ：", 129, EntryField::Input::Direct, &PhoneNumberChars, kPhoneMaxBytes, 0,
     Ids::Phone2LengthText},
    {"phone3Edit", "電話番号３ ：", 129, EntryField::Input::Direct, &PhoneNumberChars, kPhoneMaxBytes, 0,
     Ids::Phone3LengthText},
    {"groupEdit", "グループ ：", 129, EntryField::Input::Direct, &DigitChars, 0, Ids::GroupCharsText, 0},
};

const FieldRule& Rule(int fieldIndex) {
    return kRules[fieldIndex];
}

// Dialog units of the template in pixels of the dialog's font, as Windows converts them: a horizontal
// unit is a quarter of the average character width, a vertical one an eighth of the character height.
class DialogUnits {
public:
    explicit DialogUnits(const QFontMetrics& metrics)
        : x_(metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0),
          y_(metrics.height()) {}
    int X(int dlu) const { return static_cast<int>(dlu * x_ / 4.0 + 0.5); }
    int Y(int dlu) const { return static_cast<int>(dlu * y_ / 8.0 + 0.5); }

private:
    double x_;
    double y_;
};

} // namespace

CInputDataDialog::CInputDataDialog(QWidget* parent)
    : QDialog(parent), fields_(FieldIndex::Count), ok_(new QPushButton(QStringLiteral("OK"))),
      cancel_(new QPushButton(QString::fromUtf8("キャンセル"))), add_(new QPushButton(QString::fromUtf8("追加(&A)"))) {
    setObjectName(QStringLiteral("inputDataDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ok_->setObjectName(QStringLiteral("okButton"));
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    add_->setObjectName(QStringLiteral("addButton"));

    // The template's places: labels end at 63 and fields start at 71, rows 20 units apart, the buttons in one
    // row under the fields, 230 by 165 units in all.
    const DialogUnits dlu(fontMetrics());
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(dlu.X(8));
    grid->setVerticalSpacing(dlu.Y(5));
    grid->setColumnMinimumWidth(0, dlu.X(63 - 7));
    grid->setColumnMinimumWidth(2, dlu.X(230 - 7 - 71 - 129));
    grid->setColumnStretch(2, 1);
    for (int f = 0; f < FieldIndex::Count; ++f) {
        auto* label = new QLabel(QString::fromUtf8(Rule(f).label));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = new EntryField(Rule(f).input);
        edit->setObjectName(QString::fromLatin1(Rule(f).objectName));
        edit->setFixedWidth(dlu.X(Rule(f).widthDlu));
        edit->setMinimumHeight(dlu.Y(14));
        label->setBuddy(edit);
        grid->addWidget(label, f, 0);
        grid->addWidget(edit, f, 1, Qt::AlignLeft);
        fieldEdits_[static_cast<std::size_t>(f)] = edit;
        connect(edit, &QLineEdit::textChanged, this, [this, f] { OnTextChanged(f); });
    }
    connect(Field(FieldIndex::Name), &EntryField::inputMethodHandled, this, &CInputDataDialog::OnNameInputMethod);
    connect(Field(FieldIndex::Name), &EntryField::focusLeft, this, &CInputDataDialog::OnNameLeft);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(dlu.X(10));
    for (QPushButton* button : {add_, ok_, cancel_}) {
        button->setMinimumSize(dlu.X(50), dlu.Y(14));
    }
    buttons->addWidget(add_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(dlu.X(7), dlu.Y(7), dlu.X(7), dlu.Y(7));
    layout->setSpacing(dlu.Y(9));
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The template's order: the seven fields, OK, キャンセル, 追加(&A).
    QWidget* previous = Field(0);
    for (QWidget* next :
         {static_cast<QWidget*>(Field(1)), static_cast<QWidget*>(Field(2)), static_cast<QWidget*>(Field(3)),
          static_cast<QWidget*>(Field(4)), static_cast<QWidget*>(Field(5)), static_cast<QWidget*>(Field(6)),
          static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel_), static_cast<QWidget*>(add_)}) {
        setTabOrder(previous, next);
        previous = next;
    }

    connect(ok_, &QPushButton::clicked, this, &CInputDataDialog::OnOK);
    connect(add_, &QPushButton::clicked, this, &CInputDataDialog::OnAdd);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

CInputDataDialog::~CInputDataDialog() {
    // QDialog's destructor hides the window, which takes the focus from the name field: by then this dialog
    // is gone, so the name field must no longer report to it.
    disconnect(Field(FieldIndex::Name), nullptr, this, nullptr);
}

void CInputDataDialog::SetFields(const FieldList& fields) {
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        fields_[f] = f < fields.size() ? fields[f] : std::string();
    }
}

int CInputDataDialog::DoModal() {
    OnInitDialog();
    return DialogService::Exec(*this);
}

void CInputDataDialog::OnInitDialog() {
    setWindowTitle(caption_);
    Field(FieldIndex::Reading)->setPlaceholderText(QString());
    // The texts go in as the first changes of the fields, so the checks run on them as on typed text.
    for (int f = 0; f < FieldIndex::Count; ++f) {
        Field(f)->setText(ShiftJisText::ToQString(fields_[static_cast<std::size_t>(f)]));
    }
    readingFill_.Start(Field(FieldIndex::Name)->text(), Field(FieldIndex::Reading)->text());
    const bool adding = editedNumber_ == 0;
    add_->setVisible(adding);
    add_->setDefault(adding);
    ok_->setDefault(!adding);
    // As the dialog manager gives the first field in tab order the focus, with its text selected.
    Field(FieldIndex::MemoryNumber)->setFocus(Qt::TabFocusReason);
    Field(FieldIndex::MemoryNumber)->selectAll();
}

void CInputDataDialog::OnOK() {
    if (CheckEntry()) {
        addAnother_ = false;
        accept();
    }
}

void CInputDataDialog::OnAdd() {
    if (CheckEntry()) {
        addAnother_ = true;
        accept();
    }
}

void CInputDataDialog::OnTextChanged(int fieldIndex) {
    if (!replacing_) {
        CheckField(fieldIndex);
    }
    if (fieldIndex == FieldIndex::Name) {
        // Deleting committed text takes its reading with it.
        PutReading(readingFill_.NameChanged(Field(FieldIndex::Name)->text(), Field(FieldIndex::Reading)->text()));
    }
}

void CInputDataDialog::PutReading(const std::optional<QString>& reading) {
    if (reading) {
        // Through setText, so the reading's checks run on the new text.
        Field(FieldIndex::Reading)->setText(*reading);
    }
}

void CInputDataDialog::OnNameInputMethod(const QInputMethodEvent& event) {
    if (!Field(FieldIndex::Name)->hasFocus()) {
        readingFill_.Reset();
        return;
    }
    PutReading(readingFill_.Feed(event, Field(FieldIndex::Name)->text(), Field(FieldIndex::Reading)->text()));
}

void CInputDataDialog::OnNameLeft(Qt::FocusReason reason) {
    // Another window or a menu taking the focus is no step to the next field: the name may be half typed.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        return;
    }
    EntryField* field = Field(FieldIndex::Reading);
    const QString name = Field(FieldIndex::Name)->text();
    if (name.trimmed().isEmpty() || !readingFill_.WantsGuess(field->text())) {
        return;
    }
    const std::optional<std::string> sjis = ShiftJisText::FromQString(name);
    if (!sjis) {
        return; // the name's own check refuses it
    }
    const ReadingGuess::Result guess = ReadingGuess::Shared().Guess(*sjis);
    if (guess.outcome == ReadingGuess::Outcome::NoName) {
        return;
    }
    if (guess.outcome != ReadingGuess::Outcome::Guessed) {
        // Said in the field when it is empty, without a message in the way of typing.
        field->setPlaceholderText(
            guess.outcome == ReadingGuess::Outcome::NoDictionary
                ? StringTable::Text(Ids::ReadingGuessNoDictionary)
                : StringTable::Text(Ids::ReadingGuessUnreadable).arg(ShiftJisText::ToQString(guess.unreadable)));
        return;
    }
    field->setPlaceholderText(QString());
    field->setText(ShiftJisText::ToQString(guess.reading));
    field->selectAll();
    readingFill_.Guessed(name, field->text());
}

bool CInputDataDialog::CheckField(int fieldIndex) {
    return CheckSupported(fieldIndex) && CheckChars(fieldIndex) && CheckLength(fieldIndex);
}

bool CInputDataDialog::CheckSupported(int fieldIndex) {
    const FieldText::Range bad = FieldText::Unsupported(Field(fieldIndex)->text());
    return bad.IsEmpty() || Refuse(fieldIndex, bad.start, bad.end, Ids::UnsupportedCharText);
}

bool CInputDataDialog::CheckChars(int fieldIndex) {
    const FieldRule& rule = Rule(fieldIndex);
    if (!rule.chars) {
        return true;
    }
    EntryField* field = Field(fieldIndex);
    const QString text = field->text();
    if (rule.charsText == 0) {
        // Phone numbers: refused characters are dropped. Only a text that lost characters is replaced, so the
        // caret of someone typing in the middle of a number stays where it is.
        const QString kept = FieldText::KeepInSet(text, *rule.chars);
        if (kept != text) {
            replacing_ = true;
            field->setText(kept);
            field->setCursorPosition(static_cast<int>(kept.size()));
            replacing_ = false;
        }
        return true;
    }
    const FieldText::Range bad = FieldText::Outside(text, *rule.chars);
    return bad.IsEmpty() || Refuse(fieldIndex, bad.start, bad.end, rule.charsText);
}

bool CInputDataDialog::CheckLength(int fieldIndex) {
    const FieldRule& rule = Rule(fieldIndex);
    const QString text = Field(fieldIndex)->text();
    if (rule.maxBytes == 0 || FieldText::ByteLength(text) <= rule.maxBytes) {
        return true;
    }
    return Refuse(fieldIndex, 0, text.size(), rule.lengthText);
}

bool CInputDataDialog::Refuse(int fieldIndex, qsizetype start, qsizetype end, int textId) {
    EntryField* field = Field(fieldIndex);
    field->setFocus(Qt::OtherFocusReason);
    field->setSelection(static_cast<int>(start), static_cast<int>(end - start));
    ShowMessage(textId);
    return false;
}

void CInputDataDialog::ShowMessage(int textId, bool warning) {
    MessageService::Ok(Ids::EntryCheckCaption, textId,
                       warning ? MessageService::Icon::Warning : MessageService::Icon::Error, this);
}

bool CInputDataDialog::CheckEntry() {
    auto text = [this](int f) { return Field(f)->text(); };
    EntryField* number = Field(FieldIndex::MemoryNumber);
    auto refuseNumber = [&](int textId, bool warning) {
        number->setFocus(Qt::OtherFocusReason);
        number->selectAll();
        ShowMessage(textId, warning);
        return false;
    };

    if (text(FieldIndex::MemoryNumber).isEmpty()) {
        number->setFocus(Qt::OtherFocusReason);
        ShowMessage(Ids::NumberMissingText);
        return false;
    }
    if (!CheckField(FieldIndex::MemoryNumber)) {
        return false;
    }
    // Digits only by now; a value too long for 32 bits saturates and stays out of range.
    const int memoryNumber = DecimalValue(text(FieldIndex::MemoryNumber).toStdString());
    if (memoryNumber < 1 || memoryNumber > kMaxEntries) {
        return refuseNumber(Ids::NumberRangeText, false);
    }
    for (int f = FieldIndex::Name; f <= FieldIndex::Group; ++f) {
        if (!CheckField(f)) {
            return false;
        }
    }
    const int group = DecimalValue(text(FieldIndex::Group).toStdString());
    if (group < kMinGroup || group > kMaxGroup) {
        ShowMessage(Ids::GroupRangeText);
        return false;
    }
    if (text(FieldIndex::Name).isEmpty()) {
        ShowMessage(Ids::NameMissingText);
        return false;
    }
    if (text(FieldIndex::Reading).isEmpty()) {
        ShowMessage(Ids::ReadingMissingText);
        return false;
    }
    if (text(FieldIndex::Phone1).isEmpty() && text(FieldIndex::Phone2).isEmpty() &&
        text(FieldIndex::Phone3).isEmpty()) {
        ShowMessage(Ids::PhoneMissingText);
        return false;
    }
    if (document_ && document_->Store().IsNumberUsed(memoryNumber) && memoryNumber != editedNumber_) {
        return refuseNumber(Ids::NumberTakenText, true);
    }
    // Every field passed the check of code page 932, so each text has its Shift-JIS form.
    for (int f = 0; f < FieldIndex::Count; ++f) {
        fields_[static_cast<std::size_t>(f)] = ShiftJisText::FromQString(text(f)).value_or(std::string());
    }
    return true;
}
