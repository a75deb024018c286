#include "ui/PhonebookList.h"

#include "ui/PhonebookItemDelegate.h"
#include "ui/PhonebookListModel.h"
#include "ui/SortHeader.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
const int kColumnWidths[PhonebookListModel::kColumnCount] = {100, 140, 140, 180, 180, 180, 100};
}

PhonebookList::PhonebookList(QWidget* parent)
    : QTableView(parent), model_(new PhonebookListModel(this)), header_(new SortHeader(this)) {
    setHorizontalHeader(header_);
    setModel(model_);
    setItemDelegate(new PhonebookItemDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    header_->setStretchLastSection(false);
    for (int c = 0; c < PhonebookListModel::kColumnCount; ++c) {
        header_->resizeSection(c, kColumnWidths[c]);
    }
    connect(header_, &QHeaderView::sectionClicked, this, &PhonebookList::columnClicked);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &PhonebookList::selectionChangedByUser);
}

namespace {

// The rows that the selection's ranges cover, each once, as ascending [top, bottom] spans. With full-row
// selection a range covers whole rows; the ranges of a Ctrl-click selection can touch or overlap. One pass
// over the ranges: counting row by row would make every selection change cost the square of the rows.
std::vector<std::pair<int, int>> SelectedSpans(const QItemSelection& selection) {
    std::vector<std::pair<int, int>> spans;
    spans.reserve(static_cast<std::size_t>(selection.size()));
    for (const QItemSelectionRange& range : selection) {
        if (range.isValid()) {
            spans.emplace_back(range.top(), range.bottom());
        }
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& span : spans) {
        if (!merged.empty() && span.first <= merged.back().second + 1) {
            merged.back().second = std::max(merged.back().second, span.second);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

} // namespace

int PhonebookList::SelectedCount() const {
    int count = 0;
    for (const auto& [top, bottom] : SelectedSpans(selectionModel()->selection())) {
        count += bottom - top + 1;
    }
    return count;
}

QList<int> PhonebookList::SelectedRows() const {
    QList<int> rows;
    for (const auto& [top, bottom] : SelectedSpans(selectionModel()->selection())) {
        for (int row = top; row <= bottom; ++row) {
            rows.append(row);
        }
    }
    return rows;
}

void PhonebookList::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        // Copying is the program's command (disabled without a selection); the table's own copy would put
        // the text of one cell on the clipboard.
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Delete:
        // The keypad's Del (NumLock off) comes with the keypad modifier.
        if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            emit deleteKeyPressed();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit enterKeyPressed();
        event->accept();
        return;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void PhonebookList::mousePressEvent(QMouseEvent* event) {
    // A click on the empty area below the rows deselects every row, as a report list does; a double
    // click there then means "add".
    bool extend = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (!indexAt(event->position().toPoint()).isValid() && !extend) {
        clearSelection();
    }
    QTableView::mousePressEvent(event);
}

void PhonebookList::mouseDoubleClickEvent(QMouseEvent* event) {
    // Let the list select what was clicked first; the view then decides by the selected-row count.
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit rowDoubleClicked();
    }
}
