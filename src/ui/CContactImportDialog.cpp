/*
 * Builds the import preview for a contact file that has been read into a ContactSource. At the top
 * is an introduction naming the file, its format and its contact count. For a table source, a grid
 * follows with one role list per column above a few sample rows. Below come the proposed entries
 * held by ContactImportModel, a note of what is left out, and the totals. Choosing a role writes a
 * new mapping into the source; ProposeRows then rebuilds the model's rows from the source's
 * contacts and ShowLeftOut redoes the note, while check-box changes in the model only redo the
 * totals. The source is held by reference and must outlive the dialog.
 */
#include "ui/CContactImportDialog.h"

#include "data/contacts/ContactCharset.h"
#include "data/contacts/ContactSource.h"
#include "data/entry/ReadingGuess.h"
#include "desktop/DialogService.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/ContactImportModel.h"
#include "ui/TableSizing.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The roles in the order the columns' lists offer them.
constexpr ColumnRole kRoles[] = {
    ColumnRole::None,        ColumnRole::Name,          ColumnRole::FamilyName,     ColumnRole::GivenName,
    ColumnRole::Reading,     ColumnRole::ReadingFamily, ColumnRole::ReadingGiven,   ColumnRole::Organization,
    ColumnRole::PhoneMobile, ColumnRole::PhoneHome,     ColumnRole::PhoneWork,      ColumnRole::PhoneOther,
    ColumnRole::PhoneFax,    ColumnRole::PhonePager,    ColumnRole::PhonePreferred, ColumnRole::PhoneLabelled,
    ColumnRole::PhoneLabel,  ColumnRole::Group,
};
// A role added to ColumnRole without an entry in this list stops the build; the assert checks only
// the count, not the order.
static_assert(std::size(kRoles) == static_cast<std::size_t>(ColumnRole::Count));

// Sample rows shown under the columns' lists.
constexpr int kSampleRows = 2;

// The rows the list shows when it opens: enough to read, no more than a screen takes.
constexpr int kMinRows = 15;
constexpr int kMaxRows = 30;

// A vCard source is named as such. A table is described by its separator and encoding: UTF-16
// files by that family name, and UTF-8 or Shift_JIS files by the table's charset name, with UTF-8
// used when there is no table. The encoding is wrapped in the guessed-format text when the table
// guessed its charset.
QString FormatText(const ContactSource& source) {
    if (source.GetFormat() == ContactSource::Format::VCard) {
        return QStringLiteral("vCard");
    }
    const ContactTable* table = source.Table();
    QString encoding;
    switch (source.Encoding().encoding) {
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        encoding = QStringLiteral("UTF-16");
        break;
    case TextEncoding::Utf8:
    case TextEncoding::ShiftJis:
        encoding = QString::fromLatin1(table ? CharsetName(table->Charset()) : "UTF-8");
        break;
    }
    if (table && table->CharsetGuessed()) {
        encoding = StringTable::Text(Ids::ContactCharsetGuessedFormat).arg(encoding);
    }
    // Any separator other than a tab, and a missing table, are both shown as CSV.
    const bool tab = table && table->Separator() == '\t';
    return QString::fromUtf8(tab ? "TAB 区切り、%1" : "CSV、%1").arg(encoding);
}

// What the entries cannot hold, counted over the file: メール 12 件、住所 8 件 ...; empty when nothing.
QString LeftOutText(const LeftOutCounts& counts) {
    QStringList items;
    // Each kind's text id is ContactLeftOutFirst plus the kind's index, so the counts must follow
    // the order of those ids; kinds with a count of zero are left out of the text.
    for (std::size_t kind = 0; kind < counts.size(); ++kind) {
        if (counts[kind] > 0) {
            items.append(StringTable::Text(Ids::ContactLeftOutItem)
                             .arg(StringTable::Text(Ids::ContactLeftOutFirst + static_cast<int>(kind)))
                             .arg(counts[kind]));
        }
    }
    return items.isEmpty() ? QString()
                           : StringTable::Text(Ids::ContactLeftOutText).arg(items.join(QString::fromUtf8("、")));
}

} // namespace

// The texts are indexed by the role's value, so their order must follow ColumnRole; the assert
// checks only that the counts match.
QString CContactImportDialog::RoleText(ColumnRole role) {
    static const char* const kTexts[] = {
        "(使わない)",
        "名前",
        "姓",
        "名",
        "読み",
        "読み (姓)",
        "読み (名)",
        "会社名",
        "電話 (携帯)",
        "電話 (自宅)",
        "電話 (勤務先)",
        "電話 (その他)",
        "電話 (FAX)",
        "電話 (ポケベル)",
        "電話 (優先)",
        "電話 (種類は左の列)",
        "電話の種類",
        "グループ",
    };
    static_assert(std::size(kTexts) == static_cast<std::size_t>(ColumnRole::Count));
    return QString::fromUtf8(kTexts[static_cast<std::size_t>(role)]);
}

CContactImportDialog::CContactImportDialog(ContactSource& source, const QString& fileName, ListedEntries listed,
                                           const std::bitset<kMaxEntries>& used, QWidget* parent)
    : QDialog(parent), source_(source), listed_(std::move(listed)), used_(used), model_(new ContactImportModel(this)),
      table_(new QTableView), intro_(new QLabel), leftOut_(new QLabel), totals_(new QLabel) {
    setObjectName(QStringLiteral("contactImportDialog"));
    setWindowTitle(StringTable::Text(Ids::ContactImportCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    intro_->setObjectName(QStringLiteral("introText"));
    intro_->setWordWrap(true);
    totals_->setObjectName(QStringLiteral("totals"));
    totals_->setWordWrap(true);
    table_->setObjectName(QStringLiteral("contactList"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->horizontalHeader()->setStretchLastSection(true);
    leftOut_->setObjectName(QStringLiteral("leftOutText"));
    leftOut_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro_);
    // The mapping grid exists only for a table source; for a vCard source mapping_ stays null, and
    // SetColumnRole checks for that.
    if (const ContactTable* table = source_.Table()) {
        auto* mappingIntro = new QLabel(StringTable::Text(Ids::ContactMappingIntro));
        layout->addWidget(mappingIntro);
        mapping_ = new QTableWidget(this);
        mapping_->setObjectName(QStringLiteral("columnMapping"));
        FillMapping(*table);
        layout->addWidget(mapping_);
    }
    layout->addWidget(table_, 1);
    layout->addWidget(leftOut_);
    layout->addWidget(totals_);

    QDialogButtonBox* buttons = DialogService::OkCancelButtons(*this);
    layout->addWidget(buttons);
    // Only check-box changes are wired to the totals here; a role change goes through ProposeRows,
    // which redoes the totals itself.
    connect(model_, &ContactImportModel::checksChanged, this, &CContactImportDialog::ShowTotals);

    // One arg for the three: a % in the file's name stays as it is.
    intro_->setText(StringTable::Text(Ids::ContactImportIntro)
                        .arg(fileName, FormatText(source_), QString::number(source_.Contacts().size())));
    // The rows are proposed before the sizing below, so the sizing runs over the real proposals.
    ProposeRows();
    ShowLeftOut();
    // The number column holds a memory number once its row is checked.
    TableSizing::ResizeForTable(
        *this, *table_,
        TableSizing::FitColumns(*table_, kMinRows, kMaxRows, {{ContactImportModel::Number, QStringLiteral("0000")}}));
}

CContactImportDialog::~CContactImportDialog() = default;

// The grid has one column per file column, plus one row for the role lists and up to kSampleRows
// sample rows; a file with a single data row gets 2 grid rows. Header items are created first
// because MarkInferred writes into them.
void CContactImportDialog::FillMapping(const ContactTable& table) {
    const int columns = static_cast<int>(table.Columns());
    const int samples = static_cast<int>(std::min<std::size_t>(kSampleRows, table.Rows()));
    mapping_->setColumnCount(columns);
    mapping_->setRowCount(1 + samples);
    for (int column = 0; column < columns; ++column) {
        mapping_->setHorizontalHeaderItem(column, new QTableWidgetItem);
        MarkInferred(table, column);
    }
    QStringList rows{QString::fromUtf8("使い方")};
    for (int sample = 0; sample < samples; ++sample) {
        // Sample rows are labelled with table.Line for the row rather than with the row's index.
        rows.append(QString::fromUtf8("%1 行目").arg(table.Line(static_cast<std::size_t>(sample))));
    }
    mapping_->setVerticalHeaderLabels(rows);
    mapping_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int column = 0; column < columns; ++column) {
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("role%1").arg(column));
        for (ColumnRole role : kRoles) {
            combo->addItem(RoleText(role), static_cast<int>(role));
        }
        // The role's value is used as the list index, which holds only while kRoles lists the
        // roles in the order of their values.
        combo->setCurrentIndex(static_cast<int>(source_.Mapping()[static_cast<std::size_t>(column)]));
        // The role is read from the chosen item's data, not from its position in the list.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, column, combo] {
            SetColumnRole(column, static_cast<ColumnRole>(combo->currentData().toInt()));
        });
        mapping_->setCellWidget(0, column, combo);
        for (int sample = 0; sample < samples; ++sample) {
            const std::string cell = table.Cell(static_cast<std::size_t>(sample), static_cast<std::size_t>(column));
            mapping_->setItem(1 + sample, column, new QTableWidgetItem(QString::fromStdString(cell)));
        }
    }
    mapping_->resizeColumnsToContents();
    mapping_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The fixed height covers the header, every row at its content height, the horizontal scroll
    // bar and a small margin, so all rows stay visible while a wide file scrolls sideways.
    mapping_->setFixedHeight(mapping_->horizontalHeader()->height() + mapping_->verticalHeader()->length() +
                             mapping_->horizontalScrollBar()->sizeHint().height() + 4);
}

void CContactImportDialog::SetColumnRole(int column, ColumnRole role) {
    // Works on a copy of the mapping: an out-of-range column, or a role the column already has,
    // returns without touching the source or rebuilding the rows.
    ColumnMapping mapping = source_.Mapping();
    const auto c = static_cast<std::size_t>(column);
    if (c >= mapping.size() || mapping[c] == role) {
        return;
    }
    mapping[c] = role;
    source_.SetMapping(std::move(mapping));
    if (const ContactTable* table = source_.Table(); mapping_ && table) {
        if (auto* combo = qobject_cast<QComboBox*>(mapping_->cellWidget(0, column))) {
            // The blocker stops the list's change signal from calling SetColumnRole again when a
            // role set from code is copied into the list.
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(static_cast<int>(role));
        }
        // The header mark is recomputed because source_.Inferred may change along with the
        // mapping.
        MarkInferred(*table, column);
    }
    ProposeRows();
    ShowLeftOut();
}

void CContactImportDialog::MarkInferred(const ContactTable& table, int column) {
    QTableWidgetItem* item = mapping_->horizontalHeaderItem(column);
    const auto c = static_cast<std::size_t>(column);
    const QString name = QString::fromStdString(table.Header(c));
    // A column with no header text is shown by its 1-based position, so column index 2 appears as
    // (列 3).
    const QString shown = name.isEmpty() ? QString::fromUtf8("(列 %1)").arg(column + 1) : name;
    const bool inferred = source_.Inferred(c);
    item->setText(inferred ? StringTable::Text(Ids::ContactInferredColumn).arg(shown) : shown);
    item->setToolTip(inferred ? StringTable::Text(Ids::ContactInferredTip) : QString());
}

void CContactImportDialog::ShowLeftOut() {
    QString text;
    // For a table, each unused column is listed with its 1-based number, its header and its count
    // of non-empty cells. For a vCard, the left-out kinds are listed instead. An empty text hides
    // the label.
    if (const ContactTable* table = source_.Table()) {
        QStringList columns;
        for (std::size_t column : source_.UnusedColumns()) {
            std::size_t cells = 0;
            // Counting walks every row of each unused column, and this is repeated on every role
            // change.
            for (std::size_t row = 0; row < table->Rows(); ++row) {
                cells += table->CellEmpty(row, column) ? 0 : 1;
            }
            const QString name = QString::fromStdString(table->Header(column));
            // One arg for the three: a % in the header (割引%1) stays as it is.
            columns.append(StringTable::Text(Ids::ContactUnusedColumn)
                               .arg(QString::number(column + 1), name, QString::number(cells)));
        }
        if (!columns.isEmpty()) {
            text = StringTable::Text(Ids::ContactUnusedColumns).arg(columns.join(QString::fromUtf8("、")));
        }
    } else {
        text = LeftOutText(source_.LeftOut());
    }
    leftOut_->setText(text);
    leftOut_->setVisible(!text.isEmpty());
}

void CContactImportDialog::ProposeRows() {
    // Each call hands the model a fresh set of rows, built from the source's current contacts
    // against the listed entries and the used numbers.
    model_->SetRows(ProposeEntries(source_.Contacts(), listed_, ReadingGuess::Shared()), used_);
    ShowTotals();
}

void CContactImportDialog::ShowTotals() {
    const ContactImportModel::Totals totals = model_->GetTotals();
    QString text =
        StringTable::Text(Ids::ContactTotals).arg(totals.toAdd).arg(totals.withWarnings).arg(totals.notToAdd);
    // The over-limit line and the not-read line are each added on a line of their own, and only
    // when their counts are above zero.
    if (totals.overLimit > 0) {
        text += QStringLiteral("\n") +
                StringTable::Text(Ids::ContactOverLimit).arg(model_->FreeNumbers()).arg(totals.overLimit);
    }
    if (source_.ContactsNotRead() > 0) {
        text += QStringLiteral("\n") + StringTable::Text(Ids::ContactNotReadDetail).arg(source_.ContactsNotRead());
    }
    totals_->setText(text);
}

int CContactImportDialog::DoModal() {
    // Focus starts on the list of contacts rather than on the role lists above it.
    table_->setFocus();
    return DialogService::Exec(*this);
}
