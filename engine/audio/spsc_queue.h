// A fixed-capacity, lock-free queue for one producer thread and one consumer thread. The main
// thread pushes mixer commands, the audio thread pops them; neither ever waits or allocates.
// Items are plain values copied in and out. Depends on nothing.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>
#include <type_traits>

namespace engine {

template <class T, std::size_t Capacity>
class SpscQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0,
                  "capacity is a power of two so the indices can wrap by masking");
    static_assert(std::is_trivially_copyable_v<T>, "items are plain values");

public:
    static constexpr std::size_t capacity() { return Capacity; }

    // Producer side. False when full: the item is not queued.
    bool push(const T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
        items_[tail & (Capacity - 1)] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side.
    std::optional<T> pop() {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return std::nullopt;
        T item = items_[head & (Capacity - 1)];
        head_.store(head + 1, std::memory_order_release);
        return item;
    }

    // Either side; a snapshot that may be stale by the time it is read.
    std::size_t sizeApprox() const {
        // Head first: it never passes the tail read after it, so the difference cannot wrap.
        const std::size_t head = head_.load(std::memory_order_acquire);
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        return tail - head;
    }

private:
    // Producer and consumer indices on their own cache lines so the threads do not fight.
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
    alignas(64) std::array<T, Capacity> items_{};
};

}  // namespace engine
