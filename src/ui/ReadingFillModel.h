#pragma once

#include "data/entry/PhoneEntry.h"

#include <QAbstractTableModel>
#include <QString>

#include <optional>
#include <string>
#include <vector>

// One entry of 読みの自動入力's list.
struct ReadingFillRow {
    PhoneEntry entry;  // as stored, without a reading
    std::string guess; // Shift-JIS reading, empty when there is none
    QString reason;    // why there is no guess
};

// The rows of the dialog's list. Column 0 holds the check box with the memory number, 1 the name, 2 the
// reading (editable: kana typed in it turn half-width), 3 why the row cannot be checked: no guess, an empty
// reading, or a reading the terminal cannot hold (its characters named, or its length), which stays in the list
// to be corrected. A row can be checked only while its reading can be stored; editing a reading checks the row
// when it can.
class ReadingFillModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Name, Reading, Reason, ColumnCount };

    explicit ReadingFillModel(QObject* parent = nullptr);
    void SetRows(std::vector<ReadingFillRow> rows);
    bool Checked(int row) const { return checked_[static_cast<std::size_t>(row)]; }
    // The checked entries, each with its reading.
    std::vector<PhoneEntry> CheckedEntries() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    // A reading as typed into the list, and its bytes when the terminal can hold it.
    struct Typed {
        QString text;
        std::optional<std::string> bytes; // empty text: nothing to store
        QString problem;                  // why it cannot be stored; empty when it can
    };
    static Typed Check(const QString& typed);

    std::vector<ReadingFillRow> rows_;
    std::vector<QString> numbers_; // the texts shown, made once
    std::vector<QString> names_;
    std::vector<Typed> readings_; // as edited
    std::vector<bool> checked_;
};
