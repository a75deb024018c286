#pragma once

#include "ui/FileDialogService.h"
#include "ui/MessageService.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

#include <utility>
#include <vector>

// Qt texts in failure messages as readable text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Base of the GUI tests: every test starts with no queued answers and no recorded messages.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageService::SetTestMode(true);
        FileDialogService::SetTestMode(true);
    }

    // The caption and text numbers of the messages shown so far.
    static std::vector<std::pair<int, int>> Messages() {
        std::vector<std::pair<int, int>> ids;
        for (const MessageService::Shown& shown : MessageService::ShownMessages()) {
            ids.emplace_back(shown.captionId, shown.textId);
        }
        return ids;
    }
    static const MessageService::Shown& LastMessage() { return MessageService::ShownMessages().back(); }
};
