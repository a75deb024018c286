/*
 * Turns error numbers and folder troubles into texts of the string table. ErrorText gives one text
 * for each group of related error numbers and a numbered text for any other. FolderText picks a
 * text by the trouble's kind and fills in the folder's name, its path and, for some kinds, a
 * reason: ErrorText's wording of the error number or the owner's number.
 */
#include "desktop/SystemReasons.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QFile>

#include <cerrno>

namespace SystemReasons {

QString ErrorText(int error) {
    switch (error) {
    // Zero is caught first, so it never reaches the numbered text.
    case 0:
        return StringTable::Text(Ids::SystemErrorUnknown);
    case EACCES:
    case EPERM:
        return StringTable::Text(Ids::SystemErrorPermission);
    case ENOSPC:
    case EDQUOT:
        return StringTable::Text(Ids::SystemErrorNoSpace);
    case EROFS:
        return StringTable::Text(Ids::SystemErrorReadOnly);
    case ENOENT:
        return StringTable::Text(Ids::SystemErrorNotFound);
    case EEXIST:
        return StringTable::Text(Ids::SystemErrorExists);
    case ENOTDIR:
        return StringTable::Text(Ids::SystemErrorNotADirectory);
    default:
        // arg fills the lowest-numbered placeholder of the text with the error number.
        return StringTable::Text(Ids::SystemErrorNumber).arg(error);
    }
}

QString FolderText(const platform::DirectoryTrouble& trouble, int folderNameId) {
    using Kind = platform::DirectoryTrouble::Kind;
    const QString folder = StringTable::Text(folderNameId);
    // decodeName reads the path's bytes in the local 8-bit encoding of file names.
    const QString path = QFile::decodeName(trouble.path.c_str());
    // All arguments in one pass: a path may hold "%3" itself.
    auto text = [&](int id, const QString& reason = {}) {
        return reason.isEmpty() ? StringTable::Text(id).arg(folder, path)
                                : StringTable::Text(id).arg(folder, path, reason);
    };
    switch (trouble.kind) {
    // Nothing in the way: falls out of the switch to the empty result.
    case Kind::None:
        break;
    case Kind::NotAbsolute:
        return text(Ids::FolderNotAbsolute);
    case Kind::NotCreated:
        return text(Ids::FolderNotCreated, ErrorText(trouble.error));
    case Kind::SymbolicLink:
        return text(Ids::FolderSymbolicLink);
    case Kind::NotADirectory:
        return text(Ids::FolderNotAFolder);
    case Kind::OtherOwner:
        // The reason is the owner's number as given by the trouble.
        return text(Ids::FolderOtherOwner, QString::number(trouble.owner));
    case Kind::NotUsable:
        return text(Ids::FolderNotUsable, ErrorText(trouble.error));
    }
    return {};
}

} // namespace SystemReasons
