/*
 * Shows the duplicate groups found in the phonebook as a tree: each group is a top-level row
 * spanning all columns, with its entries as children. DuplicateGroupsModel holds the groups and
 * the choices. The delegate draws the choice of the kept entry as a radio button, and every choice
 * change redoes the totals of merges and deletions. Column widths come from sample texts, so the
 * dialog opens wide enough to show every column whole.
 */
#include "ui/CDuplicatesDialog.h"

#include "desktop/DialogService.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/DuplicateGroupsModel.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The entry kept is one of a group's entries: its choice is drawn as a radio button where the check box
// would be (the model treats it as a check state that only one entry of a group holds).
class KeptChoiceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only child rows that carry a check state get a radio button; group rows and cells without a
    // check state are painted normally.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariant check = index.data(Qt::CheckStateRole);
        if (!index.parent().isValid() || !check.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        QStyleOptionButton radio;
        // The radio button takes the rectangle the check indicator would have had, and the item is
        // drawn without its indicator, so the box and the radio button never overlap.
        radio.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
        // The enabled state is copied from the item; the radio button is on only for Checked, so
        // any other state shows as off.
        radio.state = (item.state & QStyle::State_Enabled) |
                      (check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        item.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, widget);
    }
};

} // namespace

CDuplicatesDialog::CDuplicatesDialog(const std::vector<PhoneEntry>& entries, const std::vector<DuplicateGroup>& groups,
                                     QWidget* parent)
    : QDialog(parent), model_(new DuplicateGroupsModel(this)), tree_(new QTreeView), totals_(new QLabel) {
    setObjectName(QStringLiteral("duplicatesDialog"));
    setWindowTitle(StringTable::Text(Ids::DuplicatesCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    model_->SetGroups(entries, groups);

    // The intro counts the same-person groups and the rest; for example, 5 groups of which 3 are
    // the same person give 3 and 2.
    const auto samePerson = std::count_if(groups.begin(), groups.end(),
                                          [](const DuplicateGroup& group) { return IsSamePerson(group.kind); });
    auto* intro = new QLabel(StringTable::Text(Ids::DuplicatesIntro)
                                 .arg(samePerson)
                                 .arg(static_cast<qsizetype>(groups.size()) - samePerson));
    intro->setObjectName(QStringLiteral("introText"));
    intro->setWordWrap(true);
    totals_->setObjectName(QStringLiteral("totals"));

    tree_->setObjectName(QStringLiteral("duplicateGroups"));
    tree_->setModel(model_);
    tree_->setItemDelegate(new KeptChoiceDelegate(tree_));
    tree_->setUniformRowHeights(true); // the rows need not be measured one by one: 200 groups open at once
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setAllColumnsShowFocus(true);
    tree_->header()->setStretchLastSection(true);
    // Each column as wide as its longest possible text, as the phonebook's lists have them.
    const QFontMetrics metrics = tree_->fontMetrics();
    // The widths are measured in the tree's font, while the em padding comes from the dialog's
    // font.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    const char* const widest[] = {"統合 / 残す",  "0000",         "名前名前名前名前", "ｼﾞｭｹﾞﾑｼﾞｭｹﾞﾑｺﾞｳ",
                                  "090123456789", "090123456789", "090123456789"};
    // The seven sample texts follow the model's column order, so a change to the model's columns
    // needs a matching change here.
    for (int column = 0; column < static_cast<int>(std::size(widest)); ++column) {
        tree_->setColumnWidth(column, metrics.horizontalAdvance(QString::fromUtf8(widest[column])) + 2 * em);
    }
    // The choice column also holds the tree's indentation and the radio buttons under each group.
    tree_->setColumnWidth(DuplicateGroupsModel::Choice,
                          tree_->columnWidth(DuplicateGroupsModel::Choice) + tree_->indentation() + 2 * em);
    // Spanning a top-level row lets the group's text run across all columns instead of being cut
    // off at the first.
    for (int group = 0; group < model_->GroupCount(); ++group) {
        tree_->setFirstColumnSpanned(group, QModelIndex(), true);
    }
    tree_->expandAll();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(tree_, 1);
    layout->addWidget(totals_);
    layout->addWidget(DialogService::OkCancelButtons(*this));
    connect(model_, &DuplicateGroupsModel::choicesChanged, this, &CDuplicatesDialog::ShowTotals);
    ShowTotals();
    // Every column whole, the group column as wide as its title.
    int width = metrics.horizontalAdvance(QString::fromUtf8("グループ")) + 10 * em;
    for (int column = 0; column < DuplicateGroupsModel::Group; ++column) {
        width += tree_->columnWidth(column);
    }
    // The height is 40 em whatever the number of groups; the tree scrolls past that.
    resize(width, em * 40);
}

CDuplicatesDialog::~CDuplicatesDialog() = default;

void CDuplicatesDialog::ShowTotals() {
    const DuplicateGroupsModel::Totals totals = model_->GetTotals();
    totals_->setText(StringTable::Text(Ids::DuplicatesTotals).arg(totals.merges).arg(totals.deletes));
}

int CDuplicatesDialog::DoModal() {
    tree_->setFocus();
    // Keyboard use starts on the first group's choice cell; this relies on there being at least
    // one group.
    tree_->setCurrentIndex(model_->index(0, DuplicateGroupsModel::Choice));
    return DialogService::Exec(*this);
}
