#pragma once

#include <QEvent>

// A report of a document's transfer, posted from the transfer worker to the document's view: code 1 the
// download ended, 2 the upload ended (value: the LinkResult), 3 progress (value: bytes so far).
class TransferEvent : public QEvent {
public:
    TransferEvent(int code, int value) : QEvent(EventType()), code_(code), value_(value) {}

    static QEvent::Type EventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    int Code() const { return code_; }
    int Value() const { return value_; }

private:
    int code_;
    int value_;
};
