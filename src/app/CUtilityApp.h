#pragma once

#include "app/CManualWindow.h"
#include "app/CommandLine.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class CMainFrame;
class DocumentManager;
class InstanceChannel;
namespace platform {
class InstanceLock;
}

// The application: hands a second start's files to the running program (or refuses the start when it does not
// answer) and refuses an unsupported system, creates the main window, opens the phonebooks named on the
// command line (up to five) or starts an empty one, opens those a later start hands over, and carries the
// application commands (New, Open, About, Manual). It owns the instance lock with its channel, the documents,
// the main window and the manual's window. User-interface thread only.
class CUtilityApp : public QObject {
    Q_OBJECT
public:
    // lockName: the name of the lock that keeps the program to one instance per user; tests use their own.
    explicit CUtilityApp(QString lockName = QString(), QObject* parent = nullptr);
    ~CUtilityApp() override;

    // True to run; false (after its message, if any) to end the program.
    bool InitInstance(const CommandLine& commandLine);
    // Releases the instance lock; the exit code.
    int ExitInstance();

    CMainFrame* MainFrame() const { return mainFrame_.get(); }
    DocumentManager& Documents() const { return *documents_; }
    // The manual's window, shown and raised: null (after a message) when no manual is installed.
    CManualWindow* ShowManualWindow();
    CManualWindow* ManualWindow() const { return manualWindow_; }

    // Test seams: the operating-system class, what opens the manual (true when it could), and the directory
    // the program runs from, where the manual is looked for.
    void SetOsVersionClass(std::function<int()> osVersionClass) { osVersionClass_ = std::move(osVersionClass); }
    void SetUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener_ = std::move(opener); }
    void SetProgramDirectory(QString directory) { programDirectory_ = std::move(directory); }

    // The user manual as installed with the program, or as built into the build tree: the same place
    // relative to the program's directory in both, so an installed tree can move as a whole.
    static QString ManualPath(const QString& programDirectory);
    // The Windows program's manual, looked for in the current directory when the program's own is missing.
    static QString ManualFileName();
    // How often handed-over files that wait for a dialog to close look again.
    static constexpr int kHandedOverRetryMs = 200;

private:
    // Opens the files in order, up to the limit of phonebooks: false when none could be opened.
    bool OpenFiles(const QStringList& files);
    // True when the file starts as a vCard file does.
    static bool IsVCardFile(const QString& path);
    // A later start handed its files over: they open (and the window comes to the front) once no dialog of
    // the program waits for an answer.
    void OnFilesHandedOver(const QStringList& files);
    void TakeHandedOverFiles();
    void RaiseMainFrame();
    bool OnCommand(int commandId);
    bool HandlesCommand(int commandId) const;
    void OnAppAbout();
    void OnManual();

    QString lockName_;
    std::unique_ptr<platform::InstanceLock> lock_;
    std::unique_ptr<InstanceChannel> channel_;
    QList<QStringList> handedOver_; // the files of each later start, not opened yet
    std::unique_ptr<DocumentManager> documents_;
    std::unique_ptr<CMainFrame> mainFrame_;
    QPointer<CManualWindow> manualWindow_; // a window of the main frame's, made on first use
    std::function<int()> osVersionClass_;
    std::function<bool(const QUrl&)> urlOpener_;
    QString programDirectory_;
};
