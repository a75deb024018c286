/*
 * Keeps undo history as a deque with a position and an optional clean index; a push cuts off the
 * redo tail first, and dropping the oldest step shifts the clean index down or forgets it.
 */
#include "document/UndoStack.h"

#include <utility>

void UndoStack::Push(int commandId, StoreJournal journal) {
    if (journal.Empty()) {
        return;
    }
    while (steps_.size() > position_) {
        bytes_ -= steps_.back().journal.Bytes();
        steps_.pop_back();
    }
    if (clean_ && *clean_ > position_) {
        clean_.reset(); // the saved state was among the steps that went
    }
    bytes_ += journal.Bytes();
    steps_.push_back(Step{commandId, std::move(journal)});
    ++position_;
    // With 150 steps over 8 MiB, the oldest go until the bytes fall to the limit or 100 steps
    // remain; past 1000 steps, trimming happens whatever the bytes.
    while (steps_.size() > kMaxSteps || (bytes_ > kMaxBytes && steps_.size() > kKeptSteps)) {
        DropOldest();
    }
}

void UndoStack::DropOldest() {
    bytes_ -= steps_.front().journal.Bytes();
    steps_.pop_front();
    --position_;
    if (clean_) {
        if (*clean_ == 0) {
            clean_.reset(); // the state before the oldest step can no longer be reached
        } else {
            --*clean_;
        }
    }
}

void UndoStack::Undone() {
    if (position_ > 0) {
        --position_;
    }
}

void UndoStack::Redone() {
    if (position_ < steps_.size()) {
        ++position_;
    }
}

void UndoStack::Clear() {
    steps_.clear();
    position_ = 0;
    clean_ = 0;
    bytes_ = 0;
}
