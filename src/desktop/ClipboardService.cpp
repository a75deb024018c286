#include "desktop/ClipboardService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

ClipboardService& ClipboardService::Instance() {
    static ClipboardService* instance = new ClipboardService; // lives as long as the application's clipboard
    return *instance;
}

ClipboardService::ClipboardService() {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (!testMode_) {
            emit changed();
        }
    });
}

ClipboardService::~ClipboardService() = default;

bool ClipboardService::SetMimeData(std::unique_ptr<QMimeData> data) {
    if (failNextCopy_) {
        failNextCopy_ = false;
        return false;
    }
    if (testMode_) {
        testData_ = std::move(data);
        emit changed();
        return true;
    }
    QGuiApplication::clipboard()->setMimeData(data.release()); // the clipboard takes ownership
    return true;
}

const QMimeData* ClipboardService::MimeData() const {
    if (testMode_) {
        return testData_.get();
    }
    return QGuiApplication::clipboard()->mimeData();
}

void ClipboardService::SetTestMode(bool on) {
    testMode_ = on;
    failNextCopy_ = false;
    testData_.reset();
    emit changed();
}
