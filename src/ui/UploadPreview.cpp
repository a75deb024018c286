/*
 * Compares the terminal's entries with those of the image about to be sent, and shows the
 * differences in the upload's confirmation dialog. The result says whether the user accepted.
 */
#include "ui/UploadPreview.h"

#include "data/compare/PhonebookDiff.h"
#include "desktop/DialogService.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/CPhonebookDiffDialog.h"

bool ConfirmUploadChanges(const DeviceImage& terminal, const DeviceImage& upload, std::size_t entries, bool backupKept,
                          QWidget* owner) {
    // Both as the terminal lists them: up to the first entry without a reading.
    const PhonebookDiff diff(DeviceImageEntries(terminal), DeviceImageEntries(upload));
    // backupKept chooses between the two confirm variants of the dialog. entries is passed on
    // unchanged for the dialog's counts.
    CPhonebookDiffDialog dialog(diff,
                                backupKept ? CPhonebookDiffDialog::Purpose::ConfirmUpload
                                           : CPhonebookDiffDialog::Purpose::ConfirmUploadWithoutBackup,
                                StringTable::Text(Ids::UploadPreviewIntro), entries, owner);
    return DialogService::Exec(dialog) == QDialog::Accepted;
}
