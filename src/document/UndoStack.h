#pragma once

#include "data/store/StoreJournal.h"

#include <cstddef>
#include <deque>
#include <optional>

// The changes of one phonebook that can be undone and redone, oldest first, each one command's journal
// under the command's number. The steps before the position are done; those after it were undone and can
// be redone until a new change drops them. It also remembers the position of the state last saved or
// opened, so the document knows whether it is modified. It keeps at most kMaxSteps steps and, past
// kMaxBytes of journals, drops its oldest steps, but never below the newest kKeptSteps.
// User-interface thread only.
class UndoStack {
public:
    static constexpr std::size_t kMaxSteps = 1000;
    static constexpr std::size_t kKeptSteps = 100;
    static constexpr std::size_t kMaxBytes = 8u << 20;

    struct Step {
        int commandId = 0;
        StoreJournal journal;
    };

    // A new change: the steps that could be redone go; an empty journal is no step.
    void Push(int commandId, StoreJournal journal);

    // The step an undo takes back and the one a redo does again, or null.
    const Step* UndoStep() const { return position_ > 0 ? &steps_[position_ - 1] : nullptr; }
    const Step* RedoStep() const { return position_ < steps_.size() ? &steps_[position_] : nullptr; }
    // The store has taken the step back, or done it again.
    void Undone();
    void Redone();

    // No steps, and the state now is the saved one (a new phonebook, one just opened).
    void Clear();
    // The state now is the one saved.
    void SetClean() { clean_ = position_; }
    bool IsClean() const { return clean_ == position_; }

    std::size_t StepCount() const { return steps_.size(); }
    // The memory the journals hold, in bytes.
    std::size_t Bytes() const { return bytes_; }

private:
    void DropOldest();

    std::deque<Step> steps_;
    std::size_t position_ = 0;
    std::optional<std::size_t> clean_ = 0; // none when that state can no longer be reached
    std::size_t bytes_ = 0;
};
