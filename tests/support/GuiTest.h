#pragma once

#include "support/TestServices.h"

#include "desktop/ClipboardService.h"
#include "desktop/MessageService.h"

#include <QEventLoop>
#include <QMimeData>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <utility>
#include <vector>

// Qt texts in failure messages as readable text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Base of the GUI tests: every test starts with no queued answers, no recorded messages or dialogs, and an
// empty clipboard of the tests' own.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override { UseTestServices(); }

    // The caption and text numbers of the messages shown so far.
    static std::vector<std::pair<int, int>> Messages() {
        std::vector<std::pair<int, int>> ids;
        for (const MessageService::Shown& shown : MessageService::ShownMessages()) {
            ids.emplace_back(shown.captionId, shown.textId);
        }
        return ids;
    }
    static const MessageService::Shown& LastMessage() { return MessageService::ShownMessages().back(); }
    // Turns the event loop while the window stays visible, as a modal dialog's loop would (a transfer's
    // progress dialog until the transfer ends); a window that never closes ends the loop after limitMs.
    static void RunWhileVisible(const QWidget& window, int limitMs = 120000) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!window.isVisible()) {
                loop.quit();
            }
        });
        poll.start(5);
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Puts plain text on the tests' clipboard, as another program would.
    static void OfferClipboardText(const QString& text) {
        auto data = std::make_unique<QMimeData>();
        data->setText(text);
        ClipboardService::Instance().SetMimeData(std::move(data));
    }
};
