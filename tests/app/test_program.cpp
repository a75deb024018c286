// The program itself, started under Xvfb as a user starts it: a second start hands its file to the running
// program, and ヘルプ → マニュアル shows the manual in a window of the program's own. The windows are found by
// their names and the keys typed with xdotool (both from scripts/install-deps).
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const QString kProgram = QStringLiteral(PB_BIN_DIR "/phonebook");

// Waits on the real clock (the program runs in a process of its own) until the condition holds.
bool WaitFor(const std::function<bool()>& condition, int ms = 20000) {
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

// An X server of the test's own, on the first free display.
class XServer {
public:
    XServer() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            return;
        }
        // Xvfb writes the display it took to the descriptor -displayfd names, once it accepts clients.
        const QString displayFile = QString::fromStdString(dir_.file("display"));
        server_.setProgram(QStringLiteral("/bin/sh"));
        server_.setArguments({QStringLiteral("-c"),
                              QStringLiteral("exec \"$0\" -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>\"$1\""),
                              xvfb, displayFile});
        server_.start();
        WaitFor(
            [&] {
                QFile file(displayFile);
                return file.open(QIODevice::ReadOnly) && file.readAll().endsWith('\n');
            },
            10000);
        QFile file(displayFile);
        if (file.open(QIODevice::ReadOnly)) {
            display_ = QStringLiteral(":") + QString::fromLatin1(file.readAll().trimmed());
        }
    }
    ~XServer() {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Running() const { return display_.size() > 1; }
    const QString& Display() const { return display_; }

private:
    TempDir dir_;
    QProcess server_;
    QString display_;
};

class ProgramTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (!x.Running()) {
            GTEST_SKIP() << "no Xvfb or xdotool: run scripts/install-deps";
        }
        std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    }
    void TearDown() override {
        for (auto& process : started) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // The program as a user starts it, on the test's display, with a lock and store slots of the test's own.
    QProcess& StartProgram(const QStringList& arguments, const QString& program = kProgram) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), x.Display());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.path()));
        environment.insert(QStringLiteral("PB_INSTANCE_NAME"), QStringLiteral("pb-test-program-%1").arg(getpid()));
        if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
            // Under the sanitizers: libxkbcommon-x11, which Qt's X11 platform loads, copies the X server's
            // atom names with strndup up to their length, past any NUL, which ASan's strict string checks
            // take for a read beyond them. The rest of the checks stay.
            environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                                   QStringLiteral(":strict_string_checks=0"));
        }
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(QString::fromStdString(work.path()));
        process->setProgram(program);
        process->setArguments(arguments);
        process->start();
        EXPECT_TRUE(process->waitForStarted(10000)) << program.toStdString();
        started.push_back(std::move(process));
        return *started.back();
    }

    // xdotool on the test's display; its standard output.
    QString XDoTool(const QStringList& arguments) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), x.Display());
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    // The names of the windows on the screen.
    QStringList WindowNames() {
        QStringList names;
        const QString ids = XDoTool(
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(".")});
        for (const QString& id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            names << XDoTool({QStringLiteral("getwindowname"), id});
        }
        return names;
    }
    bool WindowShows(const QString& name) {
        return WaitFor([&] { return WindowNames().contains(name); });
    }
    // The id of the window with the name.
    QString WindowId(const QString& name) {
        const QString ids = XDoTool(
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(".")});
        for (const QString& id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (XDoTool({QStringLiteral("getwindowname"), id}) == name) {
                return id;
            }
        }
        return {};
    }

    XServer x;
    TempDir runtime; // XDG_RUNTIME_DIR: the stores' slots of the test's own
    TempDir work;    // the current directory of the programs
    std::vector<std::unique_ptr<QProcess>> started;
    const QString mainTitle = QString::fromUtf8("Brisolet 電話帳ソフト - [電話帳1]");
};

// Opening a file from the file manager while the program runs starts it a second time with the file's name:
// that start ends quietly, and the running program opens the file.
TEST_F(ProgramTest, ASecondStartOpensItsFileInTheRunningProgram) {
    WriteFileBytes(work.file("book.csv"), "0001,A,\xB1\r\n");
    StartProgram({});
    ASSERT_TRUE(WindowShows(mainTitle));

    QProcess& second = StartProgram({QStringLiteral("book.csv")}); // relative to the second start's directory
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(WindowShows(QString::fromUtf8("Brisolet 電話帳ソフト - [book.csv]")))
        << WindowNames().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(WindowNames().contains(QString::fromUtf8("二重起動")));

    // Without a file: the running program's window comes to the front, and the start ends as quietly.
    QProcess& third = StartProgram({});
    ASSERT_TRUE(third.waitForFinished(10000));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_FALSE(WindowNames().contains(QString::fromUtf8("二重起動")));
    EXPECT_EQ(started.front()->state(), QProcess::Running) << "the first keeps running";
}

// ヘルプ → マニュアル (Alt+H, M) with no browser on the machine: the manual shows in the program's window, with
// its contents beside it.
TEST_F(ProgramTest, TheManualShowsInAWindowOfTheProgram) {
    // An installed tree of the test's own: the program and its manual with a picture.
    TempDir tree;
    std::filesystem::create_directories(tree.file("bin"));
    std::filesystem::create_directories(tree.file("share/brisolet-phonebook/manual/images"));
    std::filesystem::copy_file(kProgram.toStdString(), tree.file("bin/phonebook"));
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString(tree.file("share/brisolet-phonebook/manual/images/p.png"))));
    WriteFileBytes(tree.file("share/brisolet-phonebook/manual/index.html"),
                   "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>M</title></head><body>"
                   "<h1>マニュアル</h1><h2 id=\"a\">はじめに</h2><p><img src=\"images/p.png\" alt=\"p\"></p>"
                   "</body></html>");

    StartProgram({}, QString::fromStdString(tree.file("bin/phonebook")));
    ASSERT_TRUE(WindowShows(mainTitle));
    const QString frame = WindowId(mainTitle);
    ASSERT_FALSE(frame.isEmpty());
    XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), frame});
    XDoTool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+h")});
    XDoTool({QStringLiteral("key"), QStringLiteral("m")});
    EXPECT_TRUE(WindowShows(QString::fromUtf8("マニュアル - Brisolet 電話帳ソフト")))
        << WindowNames().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(started.front()->state(), QProcess::Running);
}

} // namespace
