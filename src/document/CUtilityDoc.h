#pragma once

#include "data/files/TextEncoding.h"
#include "data/store/CDbPhoneCtrl.h"
#include "document/UndoStack.h"
#include "link/CTransferLink.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class CsvImport;
class FileArchive;
class QWidget;

// One open phonebook: its store for the whole life of the document, its file path and title, and the
// modified flag of MFC's document model. It refuses to start or open a phonebook when its store got no slot,
// picks the separator of every read and write by the file's name, and refuses a file the reader rejects.
// It carries its own commands, the CSV import and undo and redo of the changes to its entries, tells its
// views when they must show the store again, and owns the link to the terminal, whose transfer worker
// reports to the view as posted TransferEvents.
// New, open, save and close around it are the DocumentManager's. User-interface thread only.
class CUtilityDoc : public QObject {
    Q_OBJECT
public:
    CUtilityDoc();
    ~CUtilityDoc() override;
    CUtilityDoc(const CUtilityDoc&) = delete;
    CUtilityDoc& operator=(const CUtilityDoc&) = delete;

    CDbPhoneCtrl& Store() { return store_; }
    const CDbPhoneCtrl& Store() const { return store_; }
    // The documents that hold one of the five stores' slots: at five, no other phonebook can start.
    static int WithStore() { return withStore_; }

    // Starts an empty phonebook; false (after the warning) when the store has no database.
    virtual bool OnNewDocument();
    // Reads the file into the empty store; false after the message that says why.
    virtual bool OnOpenDocument(const QString& path);
    // Writes the store to the file, replacing it whole or not at all; false after the message.
    virtual bool OnSaveDocument(const QString& path);
    virtual void Serialize(FileArchive& archive);

    // Runs a command of the document (the CSV import, undo, redo); false when the document does not handle
    // it. owner is the window the command's dialogs belong to.
    bool OnCommand(int commandId, QWidget* owner);
    // True when the document handles the command; enabled then says whether it can run.
    bool CommandState(int commandId, bool& enabled) const;

    // Every view shows the store again (updateViews).
    void UpdateAllViews() { emit updateViews(); }

    bool IsModified() const { return modified_; }
    // Clearing the flag says that the state now is the one saved: undoing back to it clears the flag again.
    void SetModifiedFlag(bool modified = true);
    const QString& GetTitle() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    const QString& GetPathName() const { return pathName_; }
    // Sets the path and, as MFC does, the title to the file's name.
    void SetPathName(const QString& path);

    // The link to the terminal: its channel, the device image and the transfer worker. It is stopped before
    // the document's other members go.
    CTransferLink& Link() { return link_; }
    // The object the transfer reports are posted to as TransferEvents (the document's view); null detaches:
    // when that returns, no report is being posted and none will be. The sink must outlive its setting.
    void SetTransferSink(QObject* sink);

    // The terminal's serial port named on the command line (empty: search for it), for the transfers.
    const QString& PortPath() const { return portPath_; }
    void SetPortPath(const QString& path) { portPath_ = path; }

    // The CSV import of the document's command, which the view points at its import of contacts.
    CsvImport& Import() { return *import_; }

    // The changes that can be undone and redone.
    const UndoStack& History() const { return history_; }
    // A change to the entries is complete (StoreChange): its journal becomes a step, the phonebook modified.
    void RecordChange(int commandId, StoreJournal journal);
    // Take back the last change, or do the last undone one again, as one store transaction; then the views
    // show the store and are told the rows the step touched. False, with the stack as it was, when there is
    // none or the store failed (after its report to owner).
    bool Undo(QWidget* owner);
    bool Redo(QWidget* owner);

signals:
    // The store changed behind the views' back (an import): each view refreshes its visible list.
    void updateViews();
    // After an undo or redo, once the views were refreshed: the memory numbers of the entries the step put
    // back into the store.
    void rowsRestored(const QList<int>& memoryNumbers);
    // What can be undone or redone, or the modified flag, changed.
    void historyChanged();

private:
    // MFC's reading of a file: false after its failure report. A file in UTF-8 or UTF-16 is read as
    // Shift-JIS; converted says how, and what Shift-JIS could not hold.
    bool ReadFile(const QString& path, PhonebookEncoding& converted);
    bool Restore(bool undo, QWidget* owner);
    // A phonebook just started or opened: not modified, nothing to undo or redo.
    void StartClean();

    // Members in the order of construction; the store goes last, after everything that uses it.
    CDbPhoneCtrl store_;
    CTransferLink link_; // after the store: destroyed first, its worker stopped and its port closed
    std::unique_ptr<CsvImport> import_;
    int commaSeparated_ = 0; // written before every read and write of a file
    int loadOk_ = 0;         // cleared by Serialize when the reader refuses the file
    bool modified_ = false;
    QString title_;
    QString pathName_;
    QString portPath_;
    UndoStack history_;
    static int withStore_;
};
