// phonebook-cli download and upload against the simulated terminal on a pseudo-terminal.

#include "cli/TransferCommands.h"
#include "data/CDbPhoneCtrl.h"
#include "support/TempDir.h"
#include "support/TestClocks.h"
#include "termsim/TermSim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

class TransferCommands : public ::testing::Test {
protected:
    TransferCommands() { CDbPhoneCtrl::SetDefaultWorkDirectory(dir.file("work")); }

    void StartTerminal(TermSimOptions options) {
        options.imagePath = dir.file("pdata.bin");
        sim = std::make_unique<TermSim>(options);
        std::string error;
        ASSERT_TRUE(sim->Start(error)) << error;
    }

    // A phonebook file in the program's own form, with entries 1 to 3.
    std::string WritePhonebook(const std::string& name) {
        CDbPhoneCtrl store(dir.file("make"));
        for (int n = 1; n <= 3; ++n) {
            store.AddEntry({n, "Name" + std::to_string(n), "READ" + std::to_string(n), "0312345678", "", "", n});
        }
        std::string bytes;
        EXPECT_EQ(store.SaveCsv(bytes, true), 0);
        WriteFileBytes(dir.file(name), bytes);
        return bytes;
    }

    int Run(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
            std::vector<std::string> args) {
        out.str("");
        err.str("");
        return command(args, out, err);
    }

    ScaledClock fast{4};
    ScopedClock scopedClock{fast};
    TempDir dir;
    std::unique_ptr<TermSim> sim;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(TransferCommands, UploadThenDownloadGivesTheSamePhonebook) {
    StartTerminal({});
    std::string original = WritePhonebook("in.csv");
    ASSERT_EQ(Run(RunUploadCommand, {"--port", sim->DevicePath(), dir.file("in.csv")}), 0) << err.str();
    EXPECT_NE(out.str().find("uploaded 3 entries"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("upload: 100%"), std::string::npos) << err.str();
    ASSERT_EQ(Run(RunDownloadCommand, {"--port", sim->DevicePath(), dir.file("out.csv")}), 0) << err.str();
    EXPECT_EQ(ReadFileBytes(dir.file("out.csv")), original);
}

TEST_F(TransferCommands, AFailedDownloadLeavesTheOutputAlone) {
    struct {
        const char* what;
        TermSimOptions options;
        const char* words;
    } cases[] = {
        {"locked", {.locked = true}, "locked"},
        {"damaged frame", {.corruptFrame = 4}, "damaged frame"},
    };
    for (const auto& c : cases) {
        StartTerminal(c.options);
        WriteFileBytes(dir.file("out.csv"), "precious");
        EXPECT_EQ(Run(RunDownloadCommand, {"--port", sim->DevicePath(), dir.file("out.csv")}), 1) << c.what;
        EXPECT_NE(err.str().find(c.words), std::string::npos) << err.str();
        EXPECT_EQ(ReadFileBytes(dir.file("out.csv")), "precious") << c.what;
        sim->Stop();
    }
    EXPECT_EQ(Run(RunDownloadCommand, {"--port", dir.file("no-tty"), dir.file("new.csv")}), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.csv")));
}

TEST_F(TransferCommands, CtrlCCancelsAfterTheCurrentFrameOrDuringTheWakeUp) {
    struct {
        const char* what;
        TermSimOptions options;
    } cases[] = {
        {"mid-transfer", {.throttle = true}}, // slow enough to be interrupted between frames
        {"a terminal that never wakes", {.wakeNever = true}},
    };
    for (const auto& c : cases) {
        StartTerminal(c.options);
        // Ctrl+C pressed again and again until the command returns: whenever its handler is in place, one
        // lands there. Before and after it, the harmless handler here takes them.
        auto previous = std::signal(SIGINT, [](int) {});
        std::atomic<bool> done{false};
        std::thread interrupter([&done] {
            while (!done) {
                std::raise(SIGINT);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        int r = Run(RunDownloadCommand, {"--port", sim->DevicePath(), dir.file("out.csv")});
        done = true;
        interrupter.join();
        std::signal(SIGINT, previous);
        EXPECT_EQ(r, 1) << c.what;
        EXPECT_NE(err.str().find("download cancelled"), std::string::npos) << c.what << ": " << err.str();
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv"))) << c.what;
        sim->Stop();
    }
}

TEST_F(TransferCommands, BadInputIsRefusedBeforeThePortIsTouched) {
    EXPECT_EQ(Run(RunDownloadCommand, {}), 2);
    EXPECT_EQ(Run(RunDownloadCommand, {"--port"}), 2);
    EXPECT_EQ(Run(RunUploadCommand, {"a.csv", "b.csv"}), 2);
    EXPECT_EQ(Run(RunUploadCommand, {"--port", "/dev/null", dir.file("missing.csv")}), 1);
    WriteFileBytes(dir.file("empty.csv"), "");
    EXPECT_EQ(Run(RunUploadCommand, {"--port", "/dev/null", dir.file("empty.csv")}), 1);
    EXPECT_NE(err.str().find("no entries"), std::string::npos) << err.str();
}

} // namespace
