#include "document/CImportSelectDialog.h"

#include "desktop/DialogService.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <vector>

namespace {

// Windows message texts break lines with CR LF; a label wants LF alone.
QString ForLabel(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

CImportSelectDialog::CImportSelectDialog(QWidget* parent)
    : QDialog(parent), caption(StringTable::Text(Ids::ImportSelectCaption)),
      message(StringTable::Text(Ids::ImportSelectMessage)),
      instructions(StringTable::Text(Ids::ImportSelectInstructions)),
      incomingCaption(StringTable::Text(Ids::ImportIncomingCaption)),
      methodCaption(StringTable::Text(Ids::ImportMethodCaption)) {
    setObjectName(QStringLiteral("importSelectDialog"));
    // A caption and no system menu, so no close box: every way out yields a choice.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setWindowTitle(QStringLiteral("Dialog"));

    // Each control with its place in the template, in dialog units; placed in pixels at the end.
    struct Placed {
        QWidget* widget;
        QRect units;
        bool holdsText; // its text must fit the control
    };
    std::vector<Placed> placed;
    auto place = [&](QWidget* widget, int x, int y, int w, int h, bool holdsText = false) {
        placed.push_back({widget, QRect(x, y, w, h), holdsText});
    };

    // The group boxes first, so that the controls placed over them stay on top.
    auto group = [&](const char* name, int x, int y, int w, int h) {
        auto* box = new QGroupBox(this);
        box->setObjectName(QLatin1String(name));
        place(box, x, y, w, h);
        return box;
    };
    incomingGroup_ = group("incomingGroup", 7, 34, 193, 70);                                            // 1031
    group("listedGroup", 7, 115, 193, 70)->setTitle(QString::fromUtf8("リストに登録されているデータ")); // 1045
    methodGroup_ = group("methodGroup", 7, 240, 193, 51);                                               // 1055

    auto label = [&](const QString& text, int x, int y, int w, int h, Qt::Alignment alignment) {
        auto* l = new QLabel(text, this);
        l->setAlignment(alignment | Qt::AlignVCenter);
        place(l, x, y, w, h, true);
        return l;
    };
    auto edit = [&](const char* name, int x, int y, int w, int h) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true); // the text can still be selected and copied
        place(e, x, y, w, h);
        return e;
    };
    const Qt::Alignment right = Qt::AlignRight;

    ok_ = new QPushButton(QStringLiteral("OK"), this); // 1
    ok_->setObjectName(QStringLiteral("okButton"));
    place(ok_, 78, 320, 50, 14);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &CImportSelectDialog::accept);
    auto* cancel = new QPushButton(QString::fromUtf8("キャンセル"), this); // 2, hidden: Escape still cancels
    cancel->setObjectName(QStringLiteral("cancelButton"));
    place(cancel, 150, 320, 50, 14);
    cancel->hide();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    choices_ = new QButtonGroup(this);
    const struct {
        const char* name;
        const char* text;
        int y;
        DuplicatePolicy policy;
    } radios[] = {
        {"overwriteRadio", "登録済みのデータに上書きする（上書き登録）", 249, DuplicatePolicy::Overwrite}, // 1056
        {"addElsewhereRadio", "別のメモリ番号で登録する（追加登録）", 266, DuplicatePolicy::AddElsewhere}, // 1057
        {"skipRadio", "データの登録を行わない（スキップ）", 281, DuplicatePolicy::Skip},                   // 1058
    };
    for (const auto& r : radios) {
        auto* radio = new QRadioButton(QString::fromUtf8(r.text), this);
        radio->setObjectName(QLatin1String(r.name));
        place(radio, 15, r.y, 174, 10, true);
        radio->setFocusPolicy(Qt::ClickFocus); // not a tab stop
        choices_->addButton(radio, static_cast<int>(r.policy));
    }

    continue_ = new QCheckBox(QString::fromUtf8("以降の処理を選択した登録方法で継続する"), this); // 1059
    continue_->setObjectName(QStringLiteral("continueCheck"));
    place(continue_, 7, 299, 193, 10, true);

    message_ = label(message, 7, 7, 151, 8, Qt::AlignLeft); // 1030
    message_->setObjectName(QStringLiteral("messageText"));
    label(QString::fromUtf8("重複しているメモリ番号 ："), 17, 22, 71, 8, right);             // 1002
    const char* incomingLabels[] = {"名前 ：", "読み ：", "電話番号１ ：", "電話番号２ ："}; // 1036 to 1039
    for (int i = 0; i < 4; ++i) {
        label(QString::fromUtf8(incomingLabels[i]), 15, 49 + 14 * i, 39, 8, right);
    }
    memoryNumber_ = edit("memoryNumberEdit", 92, 20, 40, 12);   // 1007
    incoming_[0] = edit("incomingNameEdit", 58, 47, 70, 12);    // 1041
    incoming_[1] = edit("incomingReadingEdit", 58, 61, 70, 12); // 1042
    incoming_[2] = edit("incomingPhone1Edit", 58, 75, 132, 12); // 1043
    incoming_[3] = edit("incomingPhone2Edit", 58, 89, 132, 12); // 1044
    const int listedLabelY[] = {127, 143, 158, 175};            // 1046 to 1049
    for (int i = 0; i < 4; ++i) {
        label(QString::fromUtf8(incomingLabels[i]), 15, listedLabelY[i], 39, 8, right);
    }
    listed_[0] = edit("listedNameEdit", 58, 126, 70, 12);                          // 1050
    listed_[1] = edit("listedReadingEdit", 58, 142, 70, 12);                       // 1051
    listed_[2] = edit("listedPhone1Edit", 58, 157, 132, 12);                       // 1052
    listed_[3] = edit("listedPhone2Edit", 58, 173, 132, 12);                       // 1053
    instructions_ = label(ForLabel(instructions), 7, 215, 193, 18, Qt::AlignLeft); // 1054
    instructions_->setObjectName(QStringLiteral("instructionsText"));
    label(QString::fromUtf8("電話番号３ ："), 15, 192, 39, 8, right); // 1060
    listed_[4] = edit("listedPhone3Edit", 57, 190, 132, 12);          // 1061
    label(QString::fromUtf8("電話番号３："), 15, 103, 36, 8, right);  // 1040: no space before its colon
    incoming_[4] = edit("incomingPhone3Edit", 59, 103, 132, 12);      // 1062

    // The tab order of the template: OK, the box, then the fields.
    QWidget* order[] = {ok_,        continue_,  memoryNumber_, incoming_[0], incoming_[1], incoming_[2], incoming_[3],
                        listed_[0], listed_[1], listed_[2],    listed_[3],   listed_[4],   incoming_[4]};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    // Dialog units: an eighth of the font's height down; across a quarter of its average character width,
    // or more where a text of the template would not fit its control, since the template's Japanese texts
    // were fitted to the Windows font and need more room in others. The proportions stay the template's.
    const QFontMetrics metrics = fontMetrics();
    double unitX = metrics.averageCharWidth() / 4.0;
    for (const Placed& p : placed) {
        if (p.holdsText) {
            unitX = std::max(unitX, p.widget->sizeHint().width() / static_cast<double>(p.units.width()));
        }
    }
    const double unitY = metrics.height() / 8.0;
    for (const Placed& p : placed) {
        const QRect& u = p.units;
        p.widget->setGeometry(qRound(u.x() * unitX), qRound(u.y() * unitY), qRound(u.width() * unitX),
                              qRound(u.height() * unitY));
    }
    setFixedSize(qRound(207 * unitX), qRound(341 * unitY));
}

int CImportSelectDialog::DoModal() {
    OnInitDialog();
    return DialogService::Exec(*this);
}

void CImportSelectDialog::OnInitDialog() {
    setWindowTitle(caption);
    choice = DuplicatePolicy::Overwrite;
    continueFlag = false;
    UpdateData(false);
    ok_->setFocus(); // the first tab stop: Enter accepts overwrite at once
}

void CImportSelectDialog::accept() {
    UpdateData(true);
    QDialog::accept();
}

void CImportSelectDialog::UpdateData(bool save) {
    if (save) {
        const int checked = choices_->checkedId();
        choice = checked < 0 ? DuplicatePolicy::Overwrite : static_cast<DuplicatePolicy>(checked);
        continueFlag = continue_->isChecked();
        return;
    }
    message_->setText(message);
    instructions_->setText(ForLabel(instructions));
    incomingGroup_->setTitle(incomingCaption);
    methodGroup_->setTitle(methodCaption);
    auto show = [](QLineEdit* edit, const QString& text) {
        edit->setText(text);
        edit->setCursorPosition(0); // the start of a long text shows, as in an edit control
    };
    show(memoryNumber_, memoryNumber);
    for (std::size_t i = 0; i < incoming_.size(); ++i) {
        show(incoming_[i], incoming[i]);
        show(listed_[i], listed[i]);
    }
    choices_->button(static_cast<int>(choice))->setChecked(true);
    continue_->setChecked(continueFlag);
}
