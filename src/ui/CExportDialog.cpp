/*
 * Asks whether to export only the selected rows or all rows, with each option showing its row
 * count. SelectedOnly reports the answer once the dialog has closed.
 */
#include "ui/CExportDialog.h"

#include "desktop/DialogService.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CExportDialog::CExportDialog(int selected, int all, QWidget* parent)
    : QDialog(parent), selected_(new QRadioButton(StringTable::Text(Ids::ExportSelectedRows).arg(selected))),
      all_(new QRadioButton(StringTable::Text(Ids::ExportAllRows).arg(all))) {
    setObjectName(QStringLiteral("exportDialog"));
    setWindowTitle(StringTable::Text(Ids::ExportCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    selected_->setObjectName(QStringLiteral("selectedRows"));
    all_->setObjectName(QStringLiteral("allRows"));
    // With no selected rows, the first option is disabled and all rows is checked; for example, 0
    // selected out of 40 leaves SelectedOnly false.
    selected_->setEnabled(selected > 0);
    (selected > 0 ? selected_ : all_)->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(StringTable::Text(Ids::ExportScopeIntro)));
    layout->addWidget(selected_);
    layout->addWidget(all_);
    layout->addWidget(DialogService::OkCancelButtons(*this));
    // The fixed-size constraint keeps the dialog at its layout's size, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool CExportDialog::SelectedOnly() const {
    return selected_->isChecked();
}
