#pragma once
// The bounded hand-over between the renderer and the encoder: each side runs
// at its own pace until the queue is full (the renderer waits) or empty (the
// encoder waits), so neither waits on the other frame by frame and a slow
// encoder cannot make the renderer pile up frames without end.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace capture {

template <typename T>
class FrameQueue {
public:
    explicit FrameQueue(size_t capacity) : capacity_(capacity ? capacity : 1) {}

    // Waits while the queue is full. False, with the item dropped, once the
    // queue is closed: nobody will take it.
    bool push(T item)
    {
        std::unique_lock lock(mutex_);
        notFull_.wait(lock, [&] { return closed_ || items_.size() < capacity_; });
        if (closed_)
            return false;
        items_.push_back(std::move(item));
        notEmpty_.notify_one();
        return true;
    }

    // Waits while the queue is empty and open; nothing once it is closed and
    // every item given before closing has been taken.
    std::optional<T> pop()
    {
        std::unique_lock lock(mutex_);
        notEmpty_.wait(lock, [&] { return closed_ || !items_.empty(); });
        if (items_.empty())
            return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        notFull_.notify_one();
        return item;
    }

    // No more items: the taker gets what is queued and then nothing; a giver
    // waiting for room is let go.
    void close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        notEmpty_.notify_all();
        notFull_.notify_all();
    }

    // The taker gave up (the encoder failed): what is queued is dropped too.
    void abandon()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        items_.clear();
        notEmpty_.notify_all();
        notFull_.notify_all();
    }

    size_t capacity() const { return capacity_; }

private:
    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable notFull_;
    std::condition_variable notEmpty_;
    std::deque<T> items_;
    bool closed_ = false;
};

} // namespace capture
