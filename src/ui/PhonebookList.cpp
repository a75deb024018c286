#include "ui/PhonebookList.h"

#include "ui/PhonebookListModel.h"
#include "ui/SortHeader.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
const int kColumnWidths[PhonebookListModel::kColumnCount] = {100, 140, 140, 180, 180, 180, 100};
}

PhonebookList::PhonebookList(QWidget* parent)
    : QTableView(parent), model_(new PhonebookListModel(this)), header_(new SortHeader(this)) {
    setHorizontalHeader(header_);
    setModel(model_);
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

int PhonebookList::SelectedCount() const {
    return static_cast<int>(selectionModel()->selectedRows().size());
}

QList<int> PhonebookList::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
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
