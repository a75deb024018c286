#include "ui/CPhonebookDiffDialog.h"

#include "data/compare/PhonebookDiff.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/PhonebookDiffModel.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Rows the window shows at most before the list scrolls: 15 or more fit a 1366×768 screen.
constexpr int kMaxVisibleRows = 18;

QLabel* Label(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

// The width of the widest text of a column. Shaping each of 2000 texts would take longer than opening the
// window may; the advances of their characters, each measured once, add up in a fraction of that time. The
// few widest by that sum are measured whole as well, as shaping may differ a little from the sum.
class ColumnWidths {
public:
    explicit ColumnWidths(const QFontMetrics& metrics) : metrics_(metrics), advances_(0x10000, -1) {}

    int Widest(const PhonebookDiffModel& model, int column) {
        constexpr std::size_t kMeasured = 3;
        std::vector<std::pair<int, int>> widest; // the sums and rows of the widest texts, widest first
        for (int row = 0; row < model.rowCount(); ++row) {
            const int sum = Sum(model.Text(row, column));
            if (widest.size() < kMeasured || sum > widest.back().first) {
                widest.insert(std::upper_bound(widest.begin(), widest.end(), std::make_pair(sum, row),
                                               [](const auto& a, const auto& b) { return a.first > b.first; }),
                              {sum, row});
                if (widest.size() > kMeasured) {
                    widest.pop_back();
                }
            }
        }
        int width = widest.empty() ? 0 : widest.front().first;
        for (const auto& [sum, row] : widest) {
            width = std::max(width, metrics_.horizontalAdvance(model.Text(row, column)));
        }
        return width;
    }

private:
    int Sum(const QString& text) {
        int sum = 0;
        for (const QChar c : text) {
            int& advance = advances_[c.unicode()];
            if (advance < 0) {
                advance = metrics_.horizontalAdvance(c);
            }
            sum += advance;
        }
        return sum;
    }

    const QFontMetrics& metrics_;
    std::vector<int> advances_; // by UTF-16 code unit; -1 until measured
};

} // namespace

CPhonebookDiffDialog::CPhonebookDiffDialog(const PhonebookDiff& diff, Purpose purpose, const QString& intro,
                                           std::size_t newEntries, QWidget* parent)
    : QDialog(parent), model_(new PhonebookDiffModel(diff, this)), list_(new QTableView(this)),
      counts_(Label(StringTable::Text(Ids::DiffCounts)
                        .arg(diff.Added().size())
                        .arg(diff.Removed().size())
                        .arg(diff.Changed().size())
                        .arg(diff.Unchanged()),
                    "diffCounts", this)) {
    const bool upload = purpose != Purpose::Compare;
    setObjectName(QStringLiteral("phonebookDiffDialog"));
    setWindowTitle(StringTable::Text(upload ? Ids::UploadConfirmCaption : Ids::CompareCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    QFont bold = counts_->font();
    bold.setBold(true);
    counts_->setFont(bold);
    list_->setObjectName(QStringLiteral("diffList"));
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 8);
    list_->setVisible(model_->rowCount() > 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label(intro, "diffIntro", this));
    layout->addWidget(counts_);
    if (diff.Same()) {
        layout->addWidget(
            Label(StringTable::Text(upload ? Ids::UploadPreviewSame : Ids::CompareSame), "diffSame", this));
    }
    if (newEntries > diff.NewEntries().size()) {
        layout->addWidget(Label(StringTable::Text(Ids::UploadPreviewHidden).arg(newEntries - diff.NewEntries().size()),
                                "diffHidden", this));
    }
    layout->addWidget(list_, 1);
    if (upload && !diff.Removed().empty()) {
        const int note =
            purpose == Purpose::ConfirmUpload ? Ids::UploadPreviewRemoved : Ids::UploadPreviewRemovedNoBackup;
        layout->addWidget(Label(StringTable::Text(note), "diffRemovedNote", this));
    }

    auto* buttons = new QDialogButtonBox(this);
    if (upload) {
        auto* send = buttons->addButton(StringTable::Text(Ids::UploadButton), QDialogButtonBox::AcceptRole);
        send->setObjectName(QStringLiteral("uploadButton"));
        auto* cancel = buttons->addButton(QDialogButtonBox::Cancel);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        // Enter must not erase entries by habit: with anything to remove, キャンセル is the default.
        (diff.Removed().empty() ? send : cancel)->setDefault(true);
        (diff.Removed().empty() ? send : cancel)->setFocus();
    } else {
        buttons->addButton(QDialogButtonBox::Close)->setObjectName(QStringLiteral("closeButton"));
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    FitToContents();
}

CPhonebookDiffDialog::~CPhonebookDiffDialog() = default;

void CPhonebookDiffDialog::FitToContents() {
    // Changed fields show in bold, which is wider: every text is measured as bold.
    QFont bold = list_->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char('M'));
    const int rows = model_->rowCount();
    ColumnWidths widths(metrics);
    int width = 2 * list_->frameWidth();
    for (int column = 0; column < PhonebookDiffModel::ColumnCount; ++column) {
        const int widest =
            std::max(list_->horizontalHeader()->sectionSizeHint(column), widths.Widest(*model_, column) + padding);
        list_->setColumnWidth(column, widest);
        width += widest;
    }
    const int visibleRows = std::clamp(rows, 1, kMaxVisibleRows);
    if (rows > visibleRows) {
        width += list_->verticalScrollBar()->sizeHint().width();
    }
    const int height = 2 * list_->frameWidth() + list_->horizontalHeader()->sizeHint().height() +
                       visibleRows * list_->verticalHeader()->defaultSectionSize();

    // The window around the list at that size, within the screen's free area; the user may make it smaller.
    if (rows > 0) {
        list_->setFixedSize(width, height); // the layout's hint takes the list at this size, neither more nor less
    }
    QSize wanted = sizeHint();
    list_->setMinimumSize(0, 0);
    list_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen* screen = this->screen()) {
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.95);
    }
    resize(wanted);
}
