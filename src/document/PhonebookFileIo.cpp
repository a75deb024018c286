/*
 * Reads a whole phonebook file into a byte string, and writes one through QSaveFile, so the file
 * on disk is either replaced whole or left as it was.
 */
#include "document/PhonebookFileIo.h"

#include <QFile>
#include <QSaveFile>

bool PhonebookFileIo::Read(const QString& path, std::string& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}

bool PhonebookFileIo::WriteAtomically(const QString& path, const std::string& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // A short write cancels the save, so the old file is never touched.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
