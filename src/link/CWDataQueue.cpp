/*
 * Holds pushed byte chunks in arrival order and hands them out either whole through Pop or piece
 * by piece through PopInto. PopInto advances the front chunk's offset until the chunk is used up,
 * and Pop then hands over only the part not yet delivered.
 */
#include "link/CWDataQueue.h"

#include <algorithm>
#include <cstring>
#include <new>

int CWDataQueue::Push(int count, std::unique_ptr<std::uint8_t[]> buffer) {
    // A count of zero with a null buffer is accepted, so an empty chunk can be queued.
    if (count < 0 || (count > 0 && !buffer)) {
        return 0;
    }
    try {
        chunks_.push_back(Chunk{count, 0, std::move(buffer)});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int CWDataQueue::Pop(int& count, std::unique_ptr<std::uint8_t[]>& buffer) {
    if (chunks_.empty()) {
        return 0;
    }
    Chunk& c = chunks_.front();
    count = c.count - c.offset;
    // An untouched chunk gives up its own buffer. One that PopInto has started on is copied from
    // its offset: count 10 and offset 4 yield a new 6-byte buffer.
    if (c.offset == 0) {
        buffer = std::move(c.bytes);
    } else {
        buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(count));
        std::memcpy(buffer.get(), c.bytes.get() + c.offset, static_cast<std::size_t>(count));
    }
    chunks_.pop_front();
    return 1;
}

int CWDataQueue::PopInto(std::uint8_t* out, int capacity) {
    if (chunks_.empty()) {
        return -1;
    }
    Chunk& c = chunks_.front();
    // A negative capacity counts as 0. A zero-count chunk is still removed by the check below, and
    // 0 is returned.
    int n = std::min(std::max(capacity, 0), c.count - c.offset);
    if (n > 0) {
        std::memcpy(out, c.bytes.get() + c.offset, static_cast<std::size_t>(n));
    }
    c.offset += n;
    if (c.offset >= c.count) {
        chunks_.pop_front();
    }
    return n;
}

int CWDataQueue::Clear() {
    chunks_.clear();
    return 1;
}
