// The undo stack on its own: positions, the saved state, and its bounds on steps and memory.
#include "document/UndoStack.h"

#include <gtest/gtest.h>

namespace {

// A journal of count entries deleted, with texts of the given length.
StoreJournal Journal(int count, std::size_t textBytes = 10) {
    StoreJournal journal;
    for (int n = 1; n <= count; ++n) {
        const std::string text(textBytes, 'x');
        journal.removed.Append(n, PhoneEntry{(n - 1) % kMaxEntries + 1, text, text, text, text, text, 1});
    }
    journal.removed.Shrink();
    return journal;
}

int UndoId(const UndoStack& stack) {
    return stack.UndoStep() ? stack.UndoStep()->commandId : 0;
}
int RedoId(const UndoStack& stack) {
    return stack.RedoStep() ? stack.RedoStep()->commandId : 0;
}

TEST(UndoStack, UndoAndRedoWalkTheStepsAndANewChangeDropsTheRedoSteps) {
    UndoStack stack;
    EXPECT_EQ(UndoId(stack), 0);
    EXPECT_EQ(RedoId(stack), 0);
    stack.Push(1, StoreJournal{});
    EXPECT_EQ(stack.StepCount(), 0u) << "a change that changed nothing is no step";

    stack.Push(1, Journal(1));
    stack.Push(2, Journal(1));
    stack.Push(3, Journal(1));
    EXPECT_EQ(UndoId(stack), 3);
    stack.Undone();
    stack.Undone();
    EXPECT_EQ(UndoId(stack), 1);
    EXPECT_EQ(RedoId(stack), 2);
    stack.Redone();
    EXPECT_EQ(UndoId(stack), 2);
    EXPECT_EQ(RedoId(stack), 3);

    stack.Push(4, Journal(1));
    EXPECT_EQ(RedoId(stack), 0) << "step 3 can no longer be redone";
    EXPECT_EQ(stack.StepCount(), 3u);
    stack.Undone();
    EXPECT_EQ(UndoId(stack), 2);
    EXPECT_EQ(RedoId(stack), 4);
}

TEST(UndoStack, OnlyTheSavedStateIsClean) {
    UndoStack stack;
    EXPECT_TRUE(stack.IsClean()) << "as opened";
    stack.Push(1, Journal(1));
    stack.Push(2, Journal(1));
    EXPECT_FALSE(stack.IsClean());
    stack.Undone();
    stack.Undone();
    EXPECT_TRUE(stack.IsClean()) << "undone back to the state opened";

    stack.Redone();
    stack.SetClean(); // saved after step 1
    stack.Redone();
    EXPECT_FALSE(stack.IsClean());
    stack.Undone();
    EXPECT_TRUE(stack.IsClean());
    stack.Undone();
    EXPECT_FALSE(stack.IsClean()) << "the state before the saved one";

    // Saved after step 1, back before it, then a new change: the saved state is gone for good.
    stack.Push(3, Journal(1));
    stack.Undone();
    EXPECT_FALSE(stack.IsClean());
    stack.Redone();
    EXPECT_FALSE(stack.IsClean());

    stack.Clear();
    EXPECT_TRUE(stack.IsClean());
    EXPECT_EQ(stack.StepCount(), 0u);
    EXPECT_EQ(stack.Bytes(), 0u);
}

TEST(UndoStack, KeepsAThousandStepsAndForgetsTheOldest) {
    UndoStack stack;
    const StoreJournal one = Journal(1);
    for (int i = 1; i <= 1005; ++i) {
        stack.Push(i, one);
    }
    EXPECT_EQ(stack.StepCount(), UndoStack::kMaxSteps);
    int undone = 0;
    while (stack.UndoStep()) {
        stack.Undone();
        ++undone;
    }
    EXPECT_EQ(undone, 1000);
    EXPECT_EQ(RedoId(stack), 6) << "steps 1 to 5 were dropped";
    EXPECT_FALSE(stack.IsClean()) << "the state before step 1 can no longer be reached";
}

TEST(UndoStack, PastItsMemoryCapItDropsOldStepsButKeepsAHundred) {
    // Thousand-entry changes of ordinary entries: the cap decides how many stay, never fewer than 100.
    UndoStack stack;
    const StoreJournal thousand = Journal(1000, 12);
    for (int i = 1; i <= 300; ++i) {
        stack.Push(i, thousand);
    }
    EXPECT_GE(stack.StepCount(), UndoStack::kKeptSteps);
    EXPECT_LT(stack.StepCount(), 300u);
    EXPECT_LE(stack.Bytes(), UndoStack::kMaxBytes);
    EXPECT_EQ(stack.Bytes(), stack.StepCount() * thousand.Bytes());
    EXPECT_EQ(UndoId(stack), 300);

    // Changes of two thousand entries of the longest texts: a hundred of them pass the cap, and all stay.
    UndoStack big;
    const StoreJournal largest = Journal(2000, 24);
    for (int i = 1; i <= 120; ++i) {
        big.Push(i, largest);
    }
    EXPECT_EQ(big.StepCount(), UndoStack::kKeptSteps);
    EXPECT_GT(big.Bytes(), UndoStack::kMaxBytes);
    EXPECT_LE(big.Bytes(), UndoStack::kKeptSteps * largest.Bytes());
}

} // namespace
