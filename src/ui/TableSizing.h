#pragma once

#include <QMap>
#include <QSize>
#include <QString>

class QDialog;
class QTableView;

// Lists of the program's dialogs opened at the size of what they show: every column as wide as its widest
// text (its header's too), and between minRows and maxRows rows. User-interface thread only.
namespace TableSizing {

// Sets each column's width; a column in placeholders is as wide as its text there at the least (the memory
// numbers of the contacts preview, which appear as rows are checked). Returns the size of the table that shows
// every column whole and the number of rows wanted, with its frame and vertical scroll bar.
QSize FitColumns(QTableView& table, int minRows, int maxRows, const QMap<int, QString>& placeholders = {});

// Resizes the dialog so that its table gets tableSize, within the screen's available area.
void ResizeForTable(QDialog& dialog, QTableView& table, QSize tableSize);

} // namespace TableSizing
