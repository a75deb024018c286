#pragma once

#include "data/store/CDbPhoneCtrl.h"
#include "document/CUtilityDoc.h"
#include "ui/CUtilityView.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A new phonebook with its view, shown and exposed. fill puts entries into the store before the view first
// reads it. The view reads the document, so it goes first.
struct ShownPhonebook {
    std::unique_ptr<CUtilityDoc> document = std::make_unique<CUtilityDoc>();
    std::unique_ptr<CUtilityView> view;

    explicit ShownPhonebook(const std::function<void(CDbPhoneCtrl&)>& fill = {}) {
        EXPECT_TRUE(document->OnNewDocument());
        if (fill) {
            fill(document->Store());
        }
        view = std::make_unique<CUtilityView>(document.get());
        view->resize(900, 500);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    ~ShownPhonebook() {
        view.reset();
        document.reset();
    }
    ShownPhonebook(const ShownPhonebook&) = delete;
    ShownPhonebook& operator=(const ShownPhonebook&) = delete;
};
