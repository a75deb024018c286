#pragma once

#include "data/store/DeviceImage.h"

#include <cstddef>

class QWidget;

// The step of an upload with its backup, between the backup's download and the upload's own preparation:
// アップロードの確認 (CPhonebookDiffDialog) shows what the upload changes on the terminal. terminal is the
// terminal's image just downloaded, upload the image to be sent and entries the number of the phonebook's
// entries (those the terminal will not list are counted apart); backupKept says whether that image was kept
// as a backup (else the user chose to go on without one). True when the user chose アップロード; false sends
// nothing more to the terminal. User-interface thread only.
bool ConfirmUploadChanges(const DeviceImage& terminal, const DeviceImage& upload, std::size_t entries, bool backupKept,
                          QWidget* owner);
