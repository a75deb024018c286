#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

// A first-in first-out list of byte chunks without a capacity limit; the queue owns the chunks in it.
// It does not lock: its channel holds the queue's own mutex around every call.
class CWDataQueue {
public:
    CWDataQueue() = default;
    virtual ~CWDataQueue() = default;
    CWDataQueue(const CWDataQueue&) = delete;
    CWDataQueue& operator=(const CWDataQueue&) = delete;

    // Appends a chunk of count bytes; the buffer becomes the queue's. 1, or 0 when it cannot be stored.
    int Push(int count, std::unique_ptr<std::uint8_t[]> buffer);
    // Hands the oldest chunk (or what is left of it) to the caller: 1, or 0 when the queue is empty.
    int Pop(int& count, std::unique_ptr<std::uint8_t[]>& buffer);
    // Copies at most capacity bytes of the oldest chunk; what does not fit stays at the front for the next
    // call. The bytes copied, or -1 when the queue is empty.
    int PopInto(std::uint8_t* out, int capacity);
    bool IsEmpty() const { return chunks_.empty(); }
    int Clear();

private:
    struct Chunk {
        int count = 0;
        int offset = 0; // bytes of the chunk already delivered
        std::unique_ptr<std::uint8_t[]> bytes;
    };
    std::deque<Chunk> chunks_;
};
