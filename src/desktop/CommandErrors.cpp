/*
 * Shows every failure as the same error report, captioned with the program's title, with the cause
 * as its detail; Run catches only std::exception, so other thrown types pass through.
 */
#include "desktop/CommandErrors.h"

#include "data/entry/StoreResult.h"
#include "desktop/MessageService.h"
#include "res/ResourceIds.h"

#include <QString>

namespace CommandErrors {

namespace {

void ShowReport(const QString& detail, QWidget* owner) {
    MessageService::Message message;
    message.captionId = Ids::FrameworkAppTitle;
    message.textId = Ids::CommandFailed;
    message.icon = MessageService::Icon::Error;
    message.detail = detail;
    MessageService::Show(message, owner);
}

} // namespace

bool Run(const std::function<void()>& command, QWidget* owner) {
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        Report(error, owner);
        return false;
    }
}

void Report(const std::exception& error, QWidget* owner) {
    // what() is decoded in the local 8-bit encoding.
    ShowReport(QString::fromLocal8Bit(error.what()), owner);
}

bool StoreUsable(int storeCode, QWidget* owner) {
    if (storeCode != StoreResult::NoDatabase && storeCode != StoreResult::TableCreateFailed) {
        return true;
    }
    // Only the two unusable codes are reported, and the detail names the code, as "store code 2".
    ShowReport(QStringLiteral("store code %1").arg(storeCode), owner);
    return false;
}

} // namespace CommandErrors
