#include "app/CUtilityApp.h"

#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/InstanceChannel.h"
#include "data/contacts/VCardReader.h"
#include "desktop/BlockingWork.h"
#include "desktop/MessageService.h"
#include "desktop/SystemReasons.h"
#include "document/DocumentManager.h"
#include "platform/InstanceLock.h"
#include "platform/OsVersion.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/CRestoreBackupDialog.h"
#include "ui/CUtilityView.h"
#include "ui/ViewBackupCommands.h"
#include "ui/ViewContactCommands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <utility>

CUtilityApp::CUtilityApp(QString lockName, QObject* parent)
    : QObject(parent),
      lockName_(lockName.isEmpty() ? QString::fromLatin1(platform::InstanceLock::kProgramName) : std::move(lockName)),
      osVersionClass_([] { return platform::GetOsVersionClass(); }),
      urlOpener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      programDirectory_(QCoreApplication::applicationDirPath()) {}

CUtilityApp::~CUtilityApp() {
    // The windows (and with them the views and documents) go before the document manager.
    mainFrame_.reset();
    documents_.reset();
}

QString CUtilityApp::ManualPath(const QString& programDirectory) {
    return QDir::cleanPath(programDirectory + QLatin1Char('/') + QStringLiteral(PB_MANUAL_FROM_PROGRAM));
}

QString CUtilityApp::ManualFileName() {
    return QString::fromUtf8("Brisolet用電話帳編集ソフト_マニュアル.pdf");
}

bool CUtilityApp::InitInstance(const CommandLine& commandLine) {
    lock_ = std::make_unique<platform::InstanceLock>(lockName_.toStdString());
    if (!lock_->FolderTrouble().Ok()) {
        // Not a second start: the lock has no place to be. What is wrong with the folder is said.
        MessageService::Ok(Ids::WorkFolderCaption, Ids::WorkFolderText, MessageService::Icon::Error, nullptr,
                           {SystemReasons::FolderText(lock_->FolderTrouble(), Ids::WorkFolderName)});
        return false;
    }
    if (!lock_->Acquired()) {
        // The running program opens the files (a file manager's Open with, for instance) and comes to the
        // front; this start ends quietly. Only when it does not answer is the start refused.
        QStringList files;
        for (const QString& file : commandLine.files) {
            files << QFileInfo(file).absoluteFilePath();
        }
        if (!InstanceChannel::HandOver(lockName_, files, InstanceChannel::kAnswerMs)) {
            MessageService::Ok(Ids::SecondStartCaption, Ids::SecondStartText, MessageService::Icon::Warning);
        }
        return false;
    }
    if (osVersionClass_() < 8) {
        MessageService::Ok(Ids::OsRefusedCaption, Ids::OsRefusedText, MessageService::Icon::Error);
        return false;
    }

    documents_ = std::make_unique<DocumentManager>();
    documents_->SetPortPath(commandLine.port);
    CMainFrame::AppCommands commands{[this](int id) { return OnCommand(id); },
                                     [this](int id) { return HandlesCommand(id); },
                                     [this](const QStringList& files) { OpenFiles(files); }};
    mainFrame_ = std::make_unique<CMainFrame>(*documents_, commands);
    mainFrame_->resize(1100, 700);

    if (commandLine.files.isEmpty()) {
        // A phonebook that cannot start (no store slot) still leaves the main window open.
        documents_->OnFileNew();
    } else if (!OpenFiles(commandLine.files)) {
        return false; // no file could be opened: each said why
    }
    mainFrame_->show();
    channel_ = std::make_unique<InstanceChannel>(lock_->DuplicateListener());
    connect(channel_.get(), &InstanceChannel::filesHandedOver, this, &CUtilityApp::OnFilesHandedOver);
    return true;
}

void CUtilityApp::OnFilesHandedOver(const QStringList& files) {
    handedOver_.append(files);
    QTimer::singleShot(0, this, &CUtilityApp::TakeHandedOverFiles);
}

void CUtilityApp::TakeHandedOverFiles() {
    if (handedOver_.isEmpty() || !mainFrame_) {
        return;
    }
    // A dialog that waits for an answer (a message, the entry dialog, a transfer) keeps its command running:
    // a phonebook opened under it would change what that command works on.
    if (QApplication::activeModalWidget() || BlockingWork::Running()) {
        QTimer::singleShot(kHandedOverRetryMs, this, &CUtilityApp::TakeHandedOverFiles);
        return;
    }
    const QList<QStringList> requests = std::exchange(handedOver_, {});
    RaiseMainFrame();
    for (const QStringList& files : requests) {
        OpenFiles(files);
    }
}

void CUtilityApp::RaiseMainFrame() {
    mainFrame_->setWindowState(mainFrame_->windowState() & ~Qt::WindowMinimized);
    mainFrame_->show();
    mainFrame_->raise();
    mainFrame_->activateWindow();
}

bool CUtilityApp::OpenFiles(const QStringList& files) {
    bool opened = false;
    for (const QString& file : files) {
        if (documents_->Documents().size() >= static_cast<std::size_t>(CommandLine::kMaxPhonebooks)) {
            // The files beyond the limit are refused once, as an Open with five phonebooks open is.
            MessageService::Ok(Ids::OpenRefusedCaption, Ids::OpenRefusedText, MessageService::Icon::Warning);
            break;
        }
        if (IsVCardFile(file)) {
            // A vCard file the desktop opened with the program: its contacts go into a new phonebook through the
            // import's preview, since it is no phonebook file.
            if (documents_->OnFileNew()) {
                if (CUtilityView* view = mainFrame_->ActiveView()) {
                    view->ContactCommands().ImportFile(file);
                    opened = true;
                }
            }
            continue;
        }
        opened = documents_->OpenDocumentFile(file) != nullptr || opened;
    }
    return opened;
}

bool CUtilityApp::IsVCardFile(const QString& path) {
    // A card's BEGIN comes first (after a byte-order mark and blank lines).
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && LooksLikeVCard(file.read(4096).toStdString());
}

int CUtilityApp::ExitInstance() {
    channel_.reset();
    lock_.reset();
    return 0;
}

bool CUtilityApp::HandlesCommand(int commandId) const {
    switch (commandId) {
    case Cmd::FileNew:
    case Cmd::FileOpen:
    case Cmd::About:
    case Cmd::Manual:
    case Cmd::ManualNoDocument:
    case Cmd::Download: // without a phonebook: starts one and downloads into it
    case Cmd::RestoreBackup:
        return true;
    default:
        return false;
    }
}

bool CUtilityApp::OnCommand(int commandId) {
    switch (commandId) {
    case Cmd::FileNew:
        documents_->OnFileNew();
        return true;
    case Cmd::FileOpen:
        documents_->OnFileOpen(mainFrame_.get());
        return true;
    case Cmd::About:
        OnAppAbout();
        return true;
    case Cmd::Manual:
    case Cmd::ManualNoDocument:
        OnManual();
        return true;
    case Cmd::Download:
        // Without a phonebook: a new one, then its Download (it has no changes, so nothing is asked).
        if (documents_->OnFileNew()) {
            if (CUtilityView* view = mainFrame_->ActiveView()) {
                view->OnCommand(Cmd::Download);
            }
        }
        return true;
    case Cmd::RestoreBackup: {
        // Without a phonebook: as in a phonebook's window, the chosen backup opens as a new one, or has its image
        // uploaded from there.
        const QString path = CRestoreBackupDialog::Choose(mainFrame_.get());
        const auto choice = path.isEmpty() ? ViewBackupCommands::RestoreChoice::None
                                           : ViewBackupCommands::AskRestore(path, mainFrame_.get());
        if (choice != ViewBackupCommands::RestoreChoice::None) {
            mainFrame_->OpenBackup(path, choice == ViewBackupCommands::RestoreChoice::UploadImage);
        }
        return true;
    }
    default:
        return false;
    }
}

void CUtilityApp::OnAppAbout() {
    CAboutDlg dialog(mainFrame_.get());
    dialog.exec();
}

void CUtilityApp::OnManual() {
    ShowManualWindow();
}

CManualWindow* CUtilityApp::ShowManualWindow() {
    // The HTML manual in a window of the program's own, which needs no browser. Without it, the PDF manual of
    // the Windows program in the current directory, in the desktop's program for it.
    const QFileInfo manual(ManualPath(programDirectory_));
    if (manual.isFile()) {
        if (!manualWindow_) {
            manualWindow_ = new CManualWindow(manual.absoluteFilePath(), urlOpener_, mainFrame_.get());
        }
        manualWindow_->show();
        manualWindow_->raise();
        manualWindow_->activateWindow();
        return manualWindow_;
    }
    const QFileInfo pdf(QDir::current().filePath(ManualFileName()));
    if (!pdf.isFile() || !urlOpener_(QUrl::fromLocalFile(pdf.absoluteFilePath()))) {
        MessageService::Ok(Ids::ManualTitle, Ids::ManualMissingText, MessageService::Icon::Warning, mainFrame_.get());
    }
    return nullptr;
}
