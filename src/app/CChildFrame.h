#pragma once

#include <QMdiSubWindow>

class CUtilityDoc;
class CUtilityView;
class DocumentManager;

// The window of one phonebook inside the main window: it holds the document's view, opens maximized,
// puts the keyboard focus into the visible list after it is maximized or restored, asks the save prompt
// when it is closed and then destroys its view and its document. User-interface thread only.
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(CUtilityDoc* document, DocumentManager& manager, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CUtilityDoc* Document() const { return document_; }
    CUtilityView* View() const { return view_; }
    // The title of the phonebook shown on the window, with "*" while it has unsaved changes.
    void UpdateTitle();
    // Closing after the save prompts were already answered for every phonebook (quitting).
    void SetSkipSavePrompt(bool skip) { skipSavePrompt_ = skip; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ReleaseDocument();

    CUtilityDoc* document_;
    DocumentManager& manager_;
    CUtilityView* view_;
    bool skipSavePrompt_ = false;
};
