#pragma once

#include "support/GuiTest.h"

#include "app/CMainFrame.h"
#include "document/DocumentManager.h"

#include <QApplication>
#include <QTest>

// The program's main window, shown and active, with a new phonebook in it: tests that work it as the user
// does, through its menus and keys.
class FrameTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        frame.resize(900, 600);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QApplication::setActiveWindow(&frame);
        document = manager.OnFileNew();
        ASSERT_NE(document, nullptr);
    }

    DocumentManager manager;
    CMainFrame frame{manager, {}};
    CUtilityDoc* document = nullptr;
};
