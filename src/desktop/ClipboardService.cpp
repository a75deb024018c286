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
    // What was handed over, to compare with what the clipboard offers afterwards (the byte arrays are shared,
    // not copied).
    QList<std::pair<QString, QByteArray>> expected;
    for (const QString& format : data->formats()) {
        expected.append({format, data->data(format)});
    }
    const QMimeData* offered = data.get();
    if (testMode_) {
        if (failNextCopy_) {
            failNextCopy_ = false;
            return Holds(offered, expected); // dropped when data goes, once the look is taken
        }
        testData_ = std::move(data);
        emit changed();
    } else {
        // The clipboard takes ownership; on X11 it keeps the data even when another client keeps the selection.
        QGuiApplication::clipboard()->setMimeData(data.release());
    }
    return Holds(offered, expected);
}

bool ClipboardService::Holds(const QMimeData* offered, const QList<std::pair<QString, QByteArray>>& expected) const {
    const QMimeData* now = MimeData();
    if (!now) {
        return false;
    }
    if (now == offered) {
        return true; // the program's own data, as the clipboard hands it back while the program owns it
    }
    for (const auto& [format, bytes] : expected) {
        if (!now->hasFormat(format) || now->data(format) != bytes) {
            return false;
        }
    }
    return !expected.isEmpty();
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
