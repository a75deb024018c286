#include "app/CChildFrame.h"

#include "document/CUtilityDoc.h"
#include "document/DocumentManager.h"
#include "res/ToolbarIcons.h"
#include "ui/CUtilityView.h"
#include "ui/ViewTransferCommands.h"

#include <QCloseEvent>

CChildFrame::CChildFrame(CUtilityDoc* document, DocumentManager& manager, QWidget* parent)
    : QMdiSubWindow(parent), document_(document), manager_(manager), view_(new CUtilityView(document)) {
    setObjectName(QStringLiteral("childFrame"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(ToolbarIcons::Phonebook());
    setWidget(view_);
    UpdateTitle();
    connect(document, &CUtilityDoc::historyChanged, this, &CChildFrame::UpdateTitle);
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // After a maximize or a restore, typing goes on in the list.
        bool maximized = now.testFlag(Qt::WindowMaximized) && !before.testFlag(Qt::WindowMaximized);
        bool restored = !now.testFlag(Qt::WindowMaximized) && !now.testFlag(Qt::WindowMinimized) &&
                        (before.testFlag(Qt::WindowMaximized) || before.testFlag(Qt::WindowMinimized));
        if ((maximized || restored) && view_) {
            view_->OnActivateView();
        }
    });
}

CChildFrame::~CChildFrame() {
    ReleaseDocument();
}

void CChildFrame::UpdateTitle() {
    if (document_) {
        // Unsaved changes show as "*" after the title, by Qt's placeholder; a "[*]" of the name itself is kept.
        QString title = document_->GetTitle();
        setWindowTitle(title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")) + QStringLiteral("[*]"));
        setWindowModified(document_->IsModified());
    }
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (!document_) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    if (view_) {
        // A transfer still running ends first and reports its end; the save prompt follows.
        view_->TransferCommands().FinishBeforeClose();
    }
    if (!skipSavePrompt_ && !manager_.SaveModified(document_, this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted()) {
        // The document goes now, so its store slot is free for the next New or Open at once.
        ReleaseDocument();
    }
}

void CChildFrame::ReleaseDocument() {
    // The view reads the document, so it goes first.
    if (view_) {
        CUtilityView* view = view_;
        view_ = nullptr;
        setWidget(nullptr);
        delete view;
    }
    if (document_) {
        CUtilityDoc* document = document_;
        document_ = nullptr;
        manager_.CloseDocument(document);
    }
}
