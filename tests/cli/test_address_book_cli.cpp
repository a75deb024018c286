// phonebook-cli import from an address book server, run as a user runs it: against Radicale and Xandikos
// started on 127.0.0.1, the password from the environment or typed on the terminal without echo, never from
// the command line, and no output file after any error.
#include "support/CardDavServers.h"
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(PB_BIN_DIR "/phonebook-cli");

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// The program run with the arguments, the password (if any) in its environment, without a terminal.
Finished RunCli(const QStringList& arguments, const std::optional<std::string>& password = std::nullopt) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PHONEBOOK_CARDDAV_PASSWORD"));
    if (password) {
        environment.insert(QStringLiteral("PHONEBOOK_CARDDAV_PASSWORD"), QString::fromStdString(*password));
    }
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(kProgram, arguments);
    // The servers run in other processes: this one only waits.
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

std::string Card(const std::string& uid, const std::string& name, const std::string& phone) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\nTEL;TYPE=CELL:" + phone +
           "\r\nEND:VCARD\r\n";
}

class AddressBookCli : public ::testing::Test {
protected:
    void SetUp() override {
        server.AddAddressBook("personal", "個人",
                              {{"1.vcf", Card("1", "佐藤 花子", "090-1111-2222")},
                               {"2.vcf", Card("2", "Emma Brown", "+1 415 555 0100")}});
        server.AddAddressBook("work", "仕事", {{"3.vcf", Card("3", "田中 一郎", "03-3333-4444")}});
        ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    }
    QString Url(const QString& path = QStringLiteral("/")) const { return server.Url(path).toString(); }

    RadicaleServer server;
    TempDir dir;
    const QString out = QString::fromStdString(dir.file("out.csv"));
};

TEST_F(AddressBookCli, ListsTheAddressBooksAndImportsTheOneNamed) {
    const Finished list = RunCli(
        {QStringLiteral("import"), Url(), QStringLiteral("--list"), QStringLiteral("--user"), QStringLiteral("alice")},
        "secret");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("個人\t" + Url(QStringLiteral("/alice/personal/")).toStdString() + "\n"), std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("仕事\t"), std::string::npos) << list.out;
    EXPECT_FALSE(std::filesystem::exists(out.toStdString()));

    // Two address books and none named: the user is asked to choose, nothing is written.
    const Finished several =
        RunCli({QStringLiteral("import"), Url(), out, QStringLiteral("--user"), QStringLiteral("alice")}, "secret");
    EXPECT_EQ(several.status, 1);
    EXPECT_NE(several.err.find("--addressbook"), std::string::npos) << several.err;
    EXPECT_FALSE(std::filesystem::exists(out.toStdString()));

    const Finished import =
        RunCli({QStringLiteral("import"), Url(), out, QStringLiteral("--user"), QStringLiteral("alice"),
                QStringLiteral("--addressbook"), QString::fromUtf8("個人")},
               "secret");
    ASSERT_EQ(import.status, 0) << import.err;
    EXPECT_EQ(import.out, "2 added, 0 passed over, 1 with warnings; 2 entries\n");
    // The warnings of the file import, by card.
    EXPECT_NE(import.err.find("/alice/personal/: card 2: number \"+1 415 555 0100\" of another country written as "
                              "dialled from Japan: 01014155550100"),
              std::string::npos)
        << import.err;
    EXPECT_EQ(ReadFileBytes(out.toStdString()),
              ShiftJis("0001,佐藤 花子,ｻﾄｳ ﾊﾅｺ,09011112222,,,1\r\n0002,Emma Brown,Emma Brown,01014155550100,,,1\r\n"));
    EXPECT_EQ(import.err.find("secret"), std::string::npos);
}

TEST_F(AddressBookCli, AUrlThatNamesAnAddressBookIntoACopyOfAPhonebook) {
    const std::string book = dir.file("book.csv");
    WriteFileBytes(book, ShiftJis("0001,田中 一郎,ﾀﾅｶ ｲﾁﾛｳ,0333334444,,,1\r\n0002,山田,ﾔﾏﾀﾞ,0312345678,,,1\r\n"));
    const Finished import =
        RunCli({QStringLiteral("import"), Url(QStringLiteral("/alice/work/")), out, QStringLiteral("--into"),
                QString::fromStdString(book), QStringLiteral("--user"), QStringLiteral("alice")},
               "secret");
    ASSERT_EQ(import.status, 0) << import.err;
    EXPECT_EQ(import.out, "0 added, 1 passed over, 1 with warnings; 2 entries\n") << "田中 is in the phonebook";
}

TEST_F(AddressBookCli, EachErrorEndsWithItsMessageAndNoFile) {
    const struct {
        const char* what;
        QStringList arguments;
        std::optional<std::string> password;
        int status;
        const char* message;
    } cases[] = {
        {"a wrong password",
         {Url(), out, QStringLiteral("--user"), QStringLiteral("alice")},
         "wrong",
         1,
         "wrong user name or password"},
        {"no user", {Url(), out}, std::nullopt, 1, "wrong user name or password"},
        {"no password and no terminal",
         {Url(), out, QStringLiteral("--user"), QStringLiteral("alice")},
         std::nullopt,
         1,
         "set PHONEBOOK_CARDDAV_PASSWORD"},
        {"a password on the command line",
         {Url(), out, QStringLiteral("--user"), QStringLiteral("alice"), QStringLiteral("--password"),
          QStringLiteral("secret")},
         std::nullopt,
         2,
         "never taken from the command line"},
        {"a password in the URL",
         {server.Url().toString().replace("://", "://alice:secret@"), out},
         std::nullopt,
         1,
         "a password in the URL is refused"},
        {"plain http to another computer",
         {QStringLiteral("http://example.com/dav/"), out},
         "secret",
         1,
         "plain http:// only to this computer"},
        {"Google",
         {QStringLiteral("https://www.googleapis.com/carddav/v1/principals/a@gmail.com/"), out},
         "secret",
         1,
         "export the contacts as vCard in Google"},
        {"no address book of that name",
         {Url(), out, QStringLiteral("--user"), QStringLiteral("alice"), QStringLiteral("--addressbook"),
          QStringLiteral("family")},
         "secret",
         1,
         "no address book \"family\""},
        {"no server",
         {QStringLiteral("http://127.0.0.1:%1/").arg(XandikosServer::FreePort()), out},
         std::nullopt,
         1,
         "no connection to the server"},
    };
    for (const auto& c : cases) {
        QStringList arguments{QStringLiteral("import")};
        arguments << c.arguments;
        const Finished run = RunCli(arguments, c.password);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(run.err.find("secret"), std::string::npos) << c.what << ": the password shown";
        EXPECT_FALSE(std::filesystem::exists(out.toStdString())) << c.what;
    }
}

TEST_F(AddressBookCli, ThePasswordTypedOnTheTerminalIsNotEchoed) {
    // The program on a terminal of its own (its controlling terminal), as a user starts it.
    std::vector<std::string> words{kProgram.toStdString(), "import", Url().toStdString(),
                                   out.toStdString(),      "--user", "alice",
                                   "--addressbook",        "work"};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    unsetenv("PHONEBOOK_CARDDAV_PASSWORD");
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string shown;
    auto readUntil = [&](const std::string& text) {
        pollfd p{master, POLLIN, 0};
        while (shown.find(text) == std::string::npos && poll(&p, 1, 20000) > 0) {
            char buffer[512];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            shown.append(buffer, static_cast<std::size_t>(n));
        }
        return shown.find(text) != std::string::npos;
    };
    EXPECT_TRUE(readUntil("Password for alice at 127.0.0.1: ")) << shown;
    EXPECT_EQ(write(master, "secret\n", 7), 7);
    EXPECT_TRUE(readUntil("entries")) << shown;
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    EXPECT_EQ(shown.find("secret"), std::string::npos) << "echoed: " << shown;
    EXPECT_NE(shown.find("1 added"), std::string::npos) << shown;
}

TEST(AddressBookCliXandikos, AServerWithoutPasswords) {
    XandikosServer server;
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    ASSERT_EQ(PutCard(server.Url(XandikosServer::BookPath() + "1.vcf"),
                      QByteArray::fromStdString(Card("1", "鈴木 次郎", "080-1111-2222"))),
              201);
    TempDir dir;
    const Finished import =
        RunCli({QStringLiteral("import"), server.Url().toString(), QString::fromStdString(dir.file("out.txt"))});
    ASSERT_EQ(import.status, 0) << import.err;
    EXPECT_EQ(import.out, "1 added, 0 passed over, 0 with warnings; 1 entries\n");
    EXPECT_EQ(ReadFileBytes(dir.file("out.txt")), ShiftJis("0001\t鈴木 次郎\tｽｽﾞｷ ｼﾞﾛｳ\t08011112222\t\t\t1\r\n"));
}

} // namespace
