#include "desktop/CommandErrors.h"

#include "res/ResourceIds.h"
#include "desktop/MessageService.h"

#include <QString>

namespace CommandErrors {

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
    MessageService::Ok(Ids::FrameworkAppTitle, Ids::CommandFailed, MessageService::Icon::Error, owner,
                       {QString::fromLocal8Bit(error.what())});
}

} // namespace CommandErrors
