#pragma once

#include "data/CDbPhoneCtrl.h"

#include <QString>

class FileArchive;

// One open phonebook: its store for the whole life of the document, its file path and title, and the
// modified flag of MFC's document model. It refuses to start or open a phonebook when its store got no slot, picks the
// separator of every read and write by the file's name, and refuses a file the reader rejects. New, open,
// save and close around it are the DocumentManager's. User-interface thread only.
class CUtilityDoc {
public:
    CUtilityDoc();
    virtual ~CUtilityDoc();
    CUtilityDoc(const CUtilityDoc&) = delete;
    CUtilityDoc& operator=(const CUtilityDoc&) = delete;

    CDbPhoneCtrl& Store() { return store_; }
    const CDbPhoneCtrl& Store() const { return store_; }

    // Starts an empty phonebook; false (after the warning) when the store has no database.
    virtual bool OnNewDocument();
    // Reads the file into the empty store; false after the message that says why.
    virtual bool OnOpenDocument(const QString& path);
    // Writes the store to the file, replacing it whole or not at all; false after the message.
    virtual bool OnSaveDocument(const QString& path);
    virtual void Serialize(FileArchive& archive);

    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    const QString& GetTitle() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    const QString& GetPathName() const { return pathName_; }
    // Sets the path and, as MFC does, the title to the file's name.
    void SetPathName(const QString& path);

    // The terminal's serial port named on the command line (empty: search for it), for the transfers.
    const QString& PortPath() const { return portPath_; }
    void SetPortPath(const QString& path) { portPath_ = path; }

    // True when the path's last four characters are exactly ".csv": comma-separated, else TAB-separated.
    static bool IsCommaPath(const QString& path);

private:
    // MFC's reading of a file: false after its failure report.
    bool ReadFile(const QString& path);

    // Members in the order of construction; the store goes last, after the transfer state that will use
    // the link (the link channel, the device image buffer and the transfer worker belong right after it).
    CDbPhoneCtrl store_;
    int commaSeparated_ = 0; // written before every read and write of a file
    int loadOk_ = 0;         // cleared by Serialize when the reader refuses the file
    bool modified_ = false;
    QString title_;
    QString pathName_;
    QString portPath_;
};
