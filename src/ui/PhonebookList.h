#pragma once

#include <QTableView>

class PhonebookListModel;
class SortHeader;

// One of the view's two lists: full-row, several-row selection with grid lines and the seven columns.
// It reports the keys and clicks that the view turns into commands; it has no rules of its own.
class PhonebookList : public QTableView {
    Q_OBJECT
public:
    explicit PhonebookList(QWidget* parent = nullptr);

    PhonebookListModel* Model() const { return model_; }
    SortHeader* Header() const { return header_; }
    int SelectedCount() const;
    // Row positions of the selected rows, in display order.
    QList<int> SelectedRows() const;

signals:
    void deleteKeyPressed();
    void enterKeyPressed();
    void rowDoubleClicked();
    void columnClicked(int column);
    void selectionChangedByUser();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    PhonebookListModel* model_;
    SortHeader* header_;
};
