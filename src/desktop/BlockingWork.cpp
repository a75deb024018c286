#include "desktop/BlockingWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <thread>

namespace BlockingWork {

namespace {

int gDepth = 0;

// Swallows what the user does while a step runs; everything else (painting, timers, posted reports) goes on.
class InputHold : public QObject {
public:
    InputHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        case QEvent::Close:
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void Run(const std::function<void()>& work) {
    QEventLoop loop;
    InputHold hold;
    ++gDepth;
    std::exception_ptr failure;
    std::thread thread([&work, &loop, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception(); // rethrown on the user-interface thread
        }
        // Queued: the loop may not be running yet, and then it quits as soon as it starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    thread.join();
    --gDepth;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

bool Running() {
    return gDepth > 0;
}

} // namespace BlockingWork
