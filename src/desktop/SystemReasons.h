#pragma once

#include "platform/WorkDirectory.h"

#include <QString>

// The system's reasons in the user's words, for the program's messages: no English words of the system's
// reach the user. Any thread.
namespace SystemReasons {

// An error number (errno): the common ones by what they mean, any other by its number; 0, a failure the system
// gave no number for.
QString ErrorText(int error);

// What keeps a folder of the program's from being used, with its path; folderNameId names the folder
// (Ids::BackupFolderName, Ids::WorkFolderName). Empty when nothing does.
QString FolderText(const platform::DirectoryTrouble& trouble, int folderNameId);

} // namespace SystemReasons
