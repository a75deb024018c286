// The program as installed: where the manual commands look for the manual, and the command line's --help
// and --version, which the built program answers without a display.
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include "app/CMainFrame.h"
#include "app/CManualWindow.h"
#include "app/CUtilityApp.h"
#include "app/CommandLine.h"
#include "res/ResourceIds.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(PB_BIN_DIR "/phonebook");

class ManualTest : public GuiTest {
protected:
    TempDir tree;    // an installed tree: bin/ and share/
    TempDir workDir; // the current directory of the run
    std::unique_ptr<CUtilityApp> app =
        std::make_unique<CUtilityApp>(QStringLiteral("pb-test-manual-lock-%1").arg(getpid()));
    QList<QUrl> opened;
    QString savedCurrent = QDir::currentPath();

    void SetUp() override {
        GuiTest::SetUp();
        std::filesystem::create_directories(tree.file("bin"));
        app->SetProgramDirectory(QString::fromStdString(tree.file("bin")));
        app->SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(workDir.path())));
        ASSERT_TRUE(app->InitInstance(CommandLine{}));
    }
    void TearDown() override {
        QDir::setCurrent(savedCurrent);
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::string InstallManual() {
        const std::string manual = tree.file("share/brisolet-phonebook/manual/index.html");
        std::filesystem::create_directories(std::filesystem::path(manual).parent_path());
        WriteFileBytes(manual, "<!DOCTYPE html>\n");
        return manual;
    }
    // Both manual commands: 32805 of a phonebook window and 32803 of the window without a phonebook.
    void ChooseManual() {
        app->MainFrame()->ExecuteCommand(Cmd::Manual);
        app->MainFrame()->CloseAllDocuments();
        app->MainFrame()->ExecuteCommand(Cmd::ManualNoDocument);
    }
};

TEST_F(ManualTest, ManualLiesUnderShareBesideTheProgramsFolder) {
    EXPECT_EQ(CUtilityApp::ManualPath(QStringLiteral("/opt/phonebook/bin")),
              QStringLiteral("/opt/phonebook/share/brisolet-phonebook/manual/index.html"));
    EXPECT_EQ(CUtilityApp::ManualPath(QStringLiteral("/work/build/bin")),
              QStringLiteral("/work/build/share/brisolet-phonebook/manual/index.html"))
        << "the build tree has the installed layout";
}

// The manual shows in a window of the program's own, whatever the desktop has to show HTML with: the page
// itself is not handed to a browser.
TEST_F(ManualTest, BothManualCommandsShowTheInstalledManualInAWindow) {
    const std::string manual = InstallManual();
    WriteFileBytes(workDir.file(CUtilityApp::ManualFileName().toStdString()), "%PDF-1.4\n");
    app->MainFrame()->ExecuteCommand(Cmd::Manual);
    CManualWindow* window = app->ManualWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("マニュアル - Brisolet 電話帳ソフト"));
    EXPECT_EQ(window->Browser()->source().toLocalFile(), QString::fromStdString(manual));
    window->close();
    app->MainFrame()->CloseAllDocuments();
    app->MainFrame()->ExecuteCommand(Cmd::ManualNoDocument);
    EXPECT_EQ(app->ManualWindow(), window) << "one window, shown again";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(opened.isEmpty()) << "no browser needed";
    EXPECT_TRUE(Messages().empty());
}

// The page with its pictures (no wider than the window shows them), its links within the page, and the
// headings as a table of contents beside it; the browser is one button away.
TEST_F(ManualTest, TheWindowShowsPicturesLinksAndContents) {
    const std::string manual = tree.file("share/brisolet-phonebook/manual/index.html");
    std::filesystem::create_directories(tree.file("share/brisolet-phonebook/manual/images"));
    QImage picture(1180, 720, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString(tree.file("share/brisolet-phonebook/manual/images/p.png"))));
    std::string filler;
    for (int i = 0; i < 200; ++i) {
        filler += "<p>" + std::to_string(i) + "</p>\n";
    }
    WriteFileBytes(manual, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>T</title></head><body>"
                           "<h1>マニュアル</h1><p><a href=\"#second\">二へ</a></p>"
                           "<h2 id=\"first\">一</h2><p><img src=\"images/p.png\" alt=\"p\"></p><h3>一の一</h3>" +
                               filler + "<h2 id=\"second\">二</h2>" + filler + "</body></html>");
    app->MainFrame()->ExecuteCommand(Cmd::Manual);
    CManualWindow* window = app->ManualWindow();
    ASSERT_NE(window, nullptr);
    QTextBrowser* page = window->Browser();

    // The picture is loaded, and shown at most kMaxPictureWidth wide in its proportions.
    const QImage shown =
        page->loadResource(QTextDocument::ImageResource, page->source().resolved(QUrl(QStringLiteral("images/p.png"))))
            .value<QImage>();
    EXPECT_EQ(shown.size(), QSize(CManualWindow::kMaxPictureWidth, 720 * CManualWindow::kMaxPictureWidth / 1180));
    EXPECT_EQ(page->document()
                  ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/p.png")))
                  .value<QImage>()
                  .width(),
              CManualWindow::kMaxPictureWidth)
        << "the page holds it at that width";

    // The contents: the sections with their subsections.
    QTreeWidget* contents = window->Contents();
    ASSERT_EQ(contents->topLevelItemCount(), 2);
    EXPECT_EQ(contents->topLevelItem(0)->text(0), QString::fromUtf8("一"));
    ASSERT_EQ(contents->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(contents->topLevelItem(0)->child(0)->text(0), QString::fromUtf8("一の一"));
    EXPECT_EQ(contents->topLevelItem(1)->text(0), QString::fromUtf8("二"));
    window->resize(900, 500);
    window->show();
    QTest::qWait(200); // the page laid out at its width
    page->verticalScrollBar()->setValue(0);
    window->ShowHeading(contents->topLevelItem(1));
    const int atSecond = page->verticalScrollBar()->value();
    EXPECT_GT(atSecond, 0) << "the contents scroll the page to the heading";

    // A link within the page goes to its heading.
    page->verticalScrollBar()->setValue(0);
    page->setSource(page->source().resolved(QUrl(QStringLiteral("#second")))); // as a click on it does
    EXPECT_NEAR(page->verticalScrollBar()->value(), atSecond, 40);

    // The browser, when the user wants it; and a word when there is none.
    window->findChild<QPushButton*>(QStringLiteral("openInBrowser"))->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), QString::fromStdString(manual));
    EXPECT_TRUE(Messages().empty());
    app->SetUrlOpener([](const QUrl&) { return false; });
    window->close();
    delete window; // made anew with the new opener
    app->MainFrame()->ExecuteCommand(Cmd::Manual);
    app->ManualWindow()->findChild<QPushButton*>(QStringLiteral("openInBrowser"))->click();
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::ManualTitle, Ids::BrowserFailedText}}));
}

TEST_F(ManualTest, WithoutTheProgramsManualThePdfOfTheCurrentDirectoryOpens) {
    WriteFileBytes(workDir.file(CUtilityApp::ManualFileName().toStdString()), "%PDF-1.4\n");
    ChooseManual();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toLocalFile(),
              QString::fromStdString(workDir.file(CUtilityApp::ManualFileName().toStdString())));
    EXPECT_EQ(app->ManualWindow(), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ManualTest, NoManualAnywhereIsReported) {
    // A folder where the manual should be is not a manual.
    std::filesystem::create_directories(tree.file("share/brisolet-phonebook/manual/index.html"));
    app->SetUrlOpener([this](const QUrl& url) {
        opened << url;
        return false; // nothing to show it with
    });
    ChooseManual();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::ManualTitle, Ids::ManualMissingText},
                                                            {Ids::ManualTitle, Ids::ManualMissingText}}));
}

TEST(CommandLineTest, HelpAndVersionAreRecognisedBeforeTheFileNames) {
    struct Case {
        QStringList arguments;
        bool help;
        bool version;
        QStringList files;
        bool error;
    };
    const Case cases[] = {
        {{"--help"}, true, false, {}, false},
        {{"-h"}, true, false, {}, false},
        {{"--version"}, false, true, {}, false},
        {{"a.csv", "--version", "b.csv"}, false, true, {"a.csv"}, false},
        // Qt's own options still stand in the line before Qt has read it: they must not hide --help.
        {{"-platform", "offscreen", "--help"}, true, false, {"-platform", "offscreen"}, false},
        {{"--port", "/dev/ttyACM0", "--version"}, false, true, {}, false},
        {{"--", "--help", "--version"}, false, false, {"--help", "--version"}, false},
        {{"--bogus", "--help"}, false, false, {}, true},
        {{"a.csv", "b.txt"}, false, false, {"a.csv", "b.txt"}, false},
    };
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::Parse(QStringList{QStringLiteral("phonebook")} + c.arguments);
        const std::string name = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(line.help, c.help) << name;
        EXPECT_EQ(line.version, c.version) << name;
        EXPECT_EQ(line.files, c.files) << name;
        EXPECT_EQ(!line.error.isEmpty(), c.error) << name;
    }
}

struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// The built program in a process of its own, without a display unless a platform is named.
ProgramRun RunProgram(const QStringList& arguments, const QString& platform = QString()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    if (!platform.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    }
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(kProgram, arguments);
    ProgramRun run;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit) {
        run.status = process.exitCode();
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

TEST(ProgramCommandLineTest, VersionAndHelpNeedNoDisplay) {
    const ProgramRun version = RunProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, QString::fromUtf8("phonebook (Brisolet 電話帳ソフト) 1.0.0\nCopyright (C) Quillmoor\n"));
    EXPECT_EQ(version.err, QString());

    const ProgramRun help = RunProgram({QStringLiteral("a.csv"), QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith(QString::fromUtf8("使い方: phonebook [--port PATH] [ファイル...]\n")))
        << help.out.toStdString();
    for (const char* option : {"--port PATH", "-h, --help", "--version", "phonebook-cli"}) {
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(option))) << option;
    }
    EXPECT_EQ(help.err, QString());
}

TEST(ProgramCommandLineTest, WrongCommandLineExitsTwoWithTheUsage) {
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{QStringLiteral("--bogus")}, "phonebook: 不明なオプションです: --bogus\n使い方: phonebook"},
        {{QStringLiteral("a.csv"), QStringLiteral("--port")}, "phonebook: --port には値が必要です\n使い方: phonebook"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunProgram(c.arguments, QStringLiteral("offscreen"));
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
    }
}

} // namespace
