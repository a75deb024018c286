#pragma once

#include <QHeaderView>

// The column header of a phonebook list: the sort column carries a small black triangle right of its
// title, pointing up when ascending and down when descending. Other columns show their title only.
class SortHeader : public QHeaderView {
    Q_OBJECT
public:
    enum class Mark { None, Up, Down };

    explicit SortHeader(QWidget* parent = nullptr);

    void SetSortMark(int column, bool ascending);
    Mark SortMark(int column) const;

    // The 9 by 6 pixel triangle, black on transparent.
    static QPixmap TrianglePixmap(bool up);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int column_ = -1;
    bool ascending_ = true;
};
