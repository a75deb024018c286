/*
 * Lists the kept backups one per line. Each backup's timestamp is formatted, and the backup is
 * read to count its entries. A backup that cannot be read is still listed, marked unreadable, and
 * an empty list still exits 0 with a note on err.
 */
#include "cli/BackupsCommand.h"

#include "cli/Cli.h"
#include "data/files/PhonebookBackups.h"

#include <cstdio>
#include <ostream>

int RunBackupsCommand(const std::vector<std::string>&, std::ostream& out, std::ostream& err) {
    const PhonebookBackups backups;
    const std::vector<PhonebookBackups::Backup> list = backups.List();
    if (list.empty()) {
        err << "phonebook-cli: no backups in " << backups.Directory() << '\n';
        return kCliOk;
    }
    for (const PhonebookBackups::Backup& backup : list) {
        // The formatted time needs 19 characters plus the terminator. snprintf cuts a wider field
        // short rather than overrunning the 32 bytes.
        char when[32];
        std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", backup.year, backup.month, backup.day,
                      backup.hour, backup.minute, backup.second);
        const PhonebookBackups::Contents contents = PhonebookBackups::Read(backup.path, 0);
        out << backup.path << '\t' << when << '\t' << PhonebookBackups::KindWord(backup.kind) << '\t';
        if (contents.readable) {
            out << contents.entries << (contents.entries == 1 ? " entry" : " entries");
        } else {
            out << "unreadable";
        }
        if (!backup.imagePath.empty()) {
            out << '\t' << backup.imagePath;
        }
        out << '\n';
    }
    return kCliOk;
}
