#include "ui/CReadingFillDialog.h"

#include "desktop/DialogService.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/EntryField.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The reading is typed into the entry dialog's own reading field: kana turn half-width as they arrive.
class ReadingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* editor = new EntryField(EntryField::Input::HalfWidthKana, parent);
        editor->setObjectName(QStringLiteral("readingEditor"));
        editor->setFrame(false);
        return editor;
    }
};

} // namespace

CReadingFillDialog::CReadingFillDialog(QWidget* parent)
    : QDialog(parent), model_(new ReadingFillModel(this)), table_(new QTableView), intro_(new QLabel) {
    setObjectName(QStringLiteral("readingFillDialog"));
    setWindowTitle(StringTable::Text(Ids::FillReadingsCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    model_->SetMessageOwner(this);

    intro_->setObjectName(QStringLiteral("introText"));
    intro_->setWordWrap(true);
    table_->setObjectName(QStringLiteral("readingList"));
    table_->setModel(model_);
    table_->setItemDelegateForColumn(ReadingFillModel::Reading, new ReadingDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setShowGrid(true);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->horizontalHeader()->setStretchLastSection(true);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    table_->setColumnWidth(ReadingFillModel::Number, em * 6);
    table_->setColumnWidth(ReadingFillModel::Name, em * 11);
    table_->setColumnWidth(ReadingFillModel::Reading, em * 11);

    QDialogButtonBox* buttons = DialogService::OkCancelButtons(*this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro_);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);
    resize(em * 64, em * 32);
}

CReadingFillDialog::~CReadingFillDialog() = default;

void CReadingFillDialog::SetRows(std::vector<ReadingFillRow> rows) {
    intro_->setText(StringTable::Text(Ids::FillReadingsIntro)
                        .arg(rows.size())
                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    model_->SetRows(std::move(rows));
}

int CReadingFillDialog::DoModal() {
    table_->setFocus();
    if (model_->rowCount() > 0) {
        table_->setCurrentIndex(model_->index(0, ReadingFillModel::Reading));
    }
    return DialogService::Exec(*this);
}
