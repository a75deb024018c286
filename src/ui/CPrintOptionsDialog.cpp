/*
 * Builds a modal dialog for choosing the print range, the print order and the layout, each as a
 * group of radio buttons. The range buttons show their entry counts, and the selection and tab
 * buttons are disabled when their count is 0. SetChoices puts saved choices onto the buttons, and
 * Choices reads the checked buttons back into a PrintChoices value.
 */
#include "ui/CPrintOptionsDialog.h"

#include "desktop/DialogService.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A group box of radio buttons, one of which is always chosen.
QGroupBox* Group(QWidget* parent, int titleId, std::initializer_list<QRadioButton*> buttons) {
    auto* box = new QGroupBox(StringTable::Text(titleId), parent);
    auto* layout = new QVBoxLayout(box);
    // The QButtonGroup is owned by the box, so it makes the buttons exclusive only within that
    // box, and the three groups stay independent of each other.
    auto* group = new QButtonGroup(box);
    for (QRadioButton* button : buttons) {
        layout->addWidget(button);
        group->addButton(button);
    }
    return box;
}

QRadioButton* Radio(const QString& text, const char* name) {
    auto* button = new QRadioButton(text);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

CPrintOptionsDialog::CPrintOptionsDialog(int captionId, const Counts& counts, QWidget* parent)
    : QDialog(parent), all_(Radio(StringTable::Text(Ids::PrintRangeAll).arg(counts.all), "rangeAll")),
      selection_(Radio(StringTable::Text(Ids::PrintRangeSelection).arg(counts.selected), "rangeSelection")),
      tab_(Radio(StringTable::Text(Ids::PrintRangeTab).arg(counts.tabHeading).arg(counts.tab), "rangeTab")),
      byNumber_(Radio(StringTable::Text(Ids::PrintOrderNumber), "orderNumber")),
      byReading_(Radio(StringTable::Text(Ids::PrintOrderReading), "orderReading")),
      list_(Radio(StringTable::Text(Ids::PrintLayoutList), "layoutList")),
      quick_(Radio(StringTable::Text(Ids::PrintLayoutQuick), "layoutQuick")) {
    setObjectName(QStringLiteral("printOptionsDialog"));
    setWindowTitle(StringTable::Text(captionId));
    setModal(true);
    selection_->setEnabled(counts.selected > 0);
    tab_->setEnabled(counts.tab > 0);
    // With no tab heading, the text built in the initializer (heading and count) is replaced whole
    // by the no-tab text.
    if (counts.tabHeading.isEmpty()) {
        tab_->setText(StringTable::Text(Ids::PrintRangeNoTab));
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group(this, Ids::PrintRangeGroup, {all_, selection_, tab_}));
    layout->addWidget(Group(this, Ids::PrintOrderGroup, {byNumber_, byReading_}));
    layout->addWidget(Group(this, Ids::PrintLayoutGroup, {list_, quick_}));
    layout->addWidget(DialogService::OkCancelButtons(*this));
    // Checks one button in each group from a default-constructed PrintChoices, so the dialog never
    // opens with a group left empty.
    SetChoices({});
}

void CPrintOptionsDialog::SetChoices(const ProgramSettings::PrintChoices& choices) {
    using Range = ProgramSettings::PrintChoices::Range;
    // A range whose button is disabled falls back to all. For example, a saved Selection with
    // counts.selected 0 checks all_.
    QRadioButton* range = choices.range == Range::Selection ? selection_ : choices.range == Range::Tab ? tab_ : all_;
    (range->isEnabled() ? range : all_)->setChecked(true);
    (choices.byReading ? byReading_ : byNumber_)->setChecked(true);
    (choices.quickLayout ? quick_ : list_)->setChecked(true);
}

ProgramSettings::PrintChoices CPrintOptionsDialog::Choices() const {
    using Range = ProgramSettings::PrintChoices::Range;
    ProgramSettings::PrintChoices choices;
    // Selection is tested before Tab, and anything else reads as All.
    choices.range = selection_->isChecked() ? Range::Selection : tab_->isChecked() ? Range::Tab : Range::All;
    choices.byReading = byReading_->isChecked();
    choices.quickLayout = quick_->isChecked();
    return choices;
}
