#pragma once

#include "data/entry/PhoneEntry.h"

#include <QAbstractTableModel>
#include <QString>

#include <string>
#include <vector>

// One entry of 読みの自動入力's list.
struct ReadingFillRow {
    PhoneEntry entry;  // as stored, without a reading
    std::string guess; // Shift-JIS reading, empty when there is none
    QString reason;    // why there is no guess
};

// The rows of the dialog's list. Column 0 holds the check box with the memory number, 1 the name, 2 the
// reading (editable: kana typed in it turn half-width; a reading the terminal cannot hold is refused with
// the entry dialog's messages), 3 the reason when there is no guess. A row can be checked only while its
// reading is not empty; editing a reading checks the row, emptying it unchecks it.
class ReadingFillModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Name, Reading, Reason, ColumnCount };

    explicit ReadingFillModel(QObject* parent = nullptr);
    void SetRows(std::vector<ReadingFillRow> rows);
    bool Checked(int row) const { return checked_[static_cast<std::size_t>(row)]; }
    // The checked entries, each with its reading.
    std::vector<PhoneEntry> CheckedEntries() const;
    // The window the messages about a refused reading belong to.
    void SetMessageOwner(QWidget* owner) { messageOwner_ = owner; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    // The text of a reading typed into the list: true with its bytes when the terminal can hold it, else
    // false after the entry dialog's message.
    bool AcceptReading(const QString& typed, std::string& reading) const;

    std::vector<ReadingFillRow> rows_;
    std::vector<QString> numbers_; // the texts shown, made once
    std::vector<QString> names_;
    std::vector<std::string> readings_; // as edited
    std::vector<bool> checked_;
    QWidget* messageOwner_ = nullptr;
};
