#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class CUtilityDoc;
class QWidget;

// The program's phonebook documents and what MFC's document framework did around them: File New with the titles
// 電話帳1, 電話帳2, ... in the order of the run, File Open with its dialog (a file already open is
// activated instead), Save and Save As, the save prompt on closing, and the limit that the stores' slots
// set. It owns the documents; the main frame opens a window for each new one and tells the manager when
// the window is gone. User-interface thread only.
class DocumentManager : public QObject {
    Q_OBJECT
public:
    explicit DocumentManager(QObject* parent = nullptr);
    ~DocumentManager() override;

    // File New: the new document, or null when it was refused (after its message).
    CUtilityDoc* OnFileNew();
    // File Open: asks for a file, then opens it.
    CUtilityDoc* OnFileOpen(QWidget* dialogParent);
    // Opens a file as a phonebook: the new document, the open one with that path, or null when refused.
    CUtilityDoc* OpenDocumentFile(const QString& path);
    // Opens a copy of a file (a backup) as a new, unnamed phonebook, titled as File New titles one: Save asks
    // for a name, so the file itself is never written. The new document, or null when refused.
    CUtilityDoc* OpenUntitledCopy(const QString& path);

    // File Save: Save As when the phonebook has no path yet. True when it was saved.
    bool DoFileSave(CUtilityDoc* document, QWidget* dialogParent = nullptr);
    // Saves under a name the user chooses when askForName is set or the document has no path yet, else
    // under its own path. True when it was saved.
    bool DoSave(CUtilityDoc* document, bool askForName, QWidget* dialogParent = nullptr);
    // The save prompt for a modified document: true when it may close (saved, or No).
    bool SaveModified(CUtilityDoc* document, QWidget* dialogParent = nullptr);
    // The save prompt for each modified document in turn, each activated first so that its window is the one
    // in front; false when one answer was Cancel or a save failed.
    bool SaveAllModified(QWidget* dialogParent = nullptr);
    // Destroys a document whose window is gone.
    void CloseDocument(CUtilityDoc* document);

    std::vector<CUtilityDoc*> Documents() const;

    // The serial port named on the command line, handed to every document.
    void SetPortPath(const QString& path) { portPath_ = path; }
    const QString& PortPath() const { return portPath_; }

signals:
    // A document was started or opened: it needs its window.
    void documentAdded(CUtilityDoc* document);
    // A file that is already open was asked for again, or the save prompt is about to ask about the document.
    void documentActivationRequested(CUtilityDoc* document);
    // A document's title changed (Save As).
    void documentTitleChanged(CUtilityDoc* document);

private:
    CUtilityDoc* Add(std::unique_ptr<CUtilityDoc> document);
    // The next title of File New: 電話帳1, 電話帳2, ...
    QString NextUntitledTitle();

    std::vector<std::unique_ptr<CUtilityDoc>> documents_;
    int untitledCount_ = 0;
    QString portPath_;
};
