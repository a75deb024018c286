/*
 * Shows the entries to fill in a wrapped text over a table backed by ReadingFillModel, with OK and
 * Cancel buttons from DialogService. Only the reading column gets its own editor, an EntryField
 * that takes half-width kana. SetRows sets the intro text with the row count, hands the rows to
 * the model and sizes the columns and the dialog around the table. DoModal then puts the current
 * cell on the first row's reading and runs the dialog, so typing at once edits that reading.
 */
#include "ui/CReadingFillDialog.h"

#include "desktop/DialogService.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/EntryField.h"
#include "ui/TableSizing.h"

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
    // A fresh editor is made for each edit; it has no frame so it sits inside the cell's borders.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* editor = new EntryField(EntryField::Input::HalfWidthKana, parent);
        editor->setObjectName(QStringLiteral("readingEditor"));
        editor->setFrame(false);
        return editor;
    }
};

// The rows the list shows when it opens: enough to read, no more than a screen takes.
constexpr int kMinRows = 15;
// Passed to FitColumns as the lower and upper bound of the rows the list is sized for.
constexpr int kMaxRows = 30;

} // namespace

CReadingFillDialog::CReadingFillDialog(QWidget* parent)
    : QDialog(parent), model_(new ReadingFillModel(this)), table_(new QTableView), intro_(new QLabel) {
    setObjectName(QStringLiteral("readingFillDialog"));
    setWindowTitle(StringTable::Text(Ids::FillReadingsCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    intro_->setObjectName(QStringLiteral("introText"));
    intro_->setWordWrap(true);
    table_->setObjectName(QStringLiteral("readingList"));
    table_->setModel(model_);
    // The delegate is set for the reading column alone; every other column keeps the table's
    // default editor.
    table_->setItemDelegateForColumn(ReadingFillModel::Reading, new ReadingDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing start an edit of the current cell, so with the current cell on a
    // reading the first keystroke goes into it.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setShowGrid(true);
    table_->verticalHeader()->hide();
    // Each row is the font's height plus 8 pixels, leaving room for the editor that opens in it.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->horizontalHeader()->setStretchLastSection(true);

    QDialogButtonBox* buttons = DialogService::OkCancelButtons(*this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro_);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);
}

CReadingFillDialog::~CReadingFillDialog() = default;

void CReadingFillDialog::SetRows(std::vector<ReadingFillRow> rows, bool selection) {
    // The text takes the row count through arg(); its CRLF pairs become LF, since a QLabel breaks
    // lines on LF.
    intro_->setText(StringTable::Text(selection ? Ids::FillReadingsIntroSelected : Ids::FillReadingsIntro)
                        .arg(rows.size())
                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    model_->SetRows(std::move(rows));
    // The readings are half-width, a name at most 8 full-width characters: the room of 16 of them each.
    const QString wide = QStringLiteral("WWWWWWWWWWWWWWWW");
    // The columns are fitted with "0000" for the number and sixteen W's for the reading, between
    // 15 and 30 rows, and the dialog is then resized around the table.
    TableSizing::ResizeForTable(*this, *table_,
                                TableSizing::FitColumns(*table_, kMinRows, kMaxRows,
                                                        {{ReadingFillModel::Number, QStringLiteral("0000")},
                                                         {ReadingFillModel::Reading, wide}}));
}

int CReadingFillDialog::DoModal() {
    table_->setFocus();
    // On an empty model index(0, …) is invalid, so no current cell is set.
    if (model_->rowCount() > 0) {
        table_->setCurrentIndex(model_->index(0, ReadingFillModel::Reading));
    }
    // The dialog's result code comes back from DialogService::Exec unchanged.
    return DialogService::Exec(*this);
}
