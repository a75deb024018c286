#pragma once

#include "desktop/ProgramSettings.h"

#include <QDialog>
#include <QString>

class QRadioButton;

// The small dialog before a print or its preview: 範囲 (すべて, 選択した N 件 while rows are selected, 表示中のタブ in
// kana order), 順序 (番号順, 読み順 under the headings of the kana rows) and 様式 (一覧, 早見表). A choice that is
// not available now falls back to すべて. User-interface thread only.
class CPrintOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // What the ranges hold: every entry, the selected rows and the visible tab's rows (an empty heading: no tab
    // shows). A range of no entries is off.
    struct Counts {
        int all = 0;
        int selected = 0;
        QString tabHeading;
        int tab = 0;
    };

    CPrintOptionsDialog(int captionId, const Counts& counts, QWidget* parent = nullptr);

    void SetChoices(const ProgramSettings::PrintChoices& choices);
    ProgramSettings::PrintChoices Choices() const;

private:
    QRadioButton* all_;
    QRadioButton* selection_;
    QRadioButton* tab_;
    QRadioButton* byNumber_;
    QRadioButton* byReading_;
    QRadioButton* list_;
    QRadioButton* quick_;
};
