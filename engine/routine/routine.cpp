#include "engine/routine/routine.h"

#include <new>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// Coroutine frames recycled by size class (64-byte steps up to 4 KiB), made in slabs of 32 so
// that a play reaching a new peak of waiting routines seldom touches the heap. Routines run on
// the main thread only, so the free lists need no lock.
class FramePool {
public:
    static constexpr std::size_t kStep = 64;
    static constexpr std::size_t kClasses = 64;
    static constexpr std::size_t kSlabFrames = 32;

    void* take(std::size_t size) {
        const std::size_t cls = classOf(size);
        if (cls >= kClasses) return ::operator new(size);
        std::vector<void*>& list = free_[cls];
        if (list.empty()) addSlab(cls);
        void* frame = list.back();
        list.pop_back();
        return frame;
    }

    // Room for `count` more frames of this size than were reserved so far, plus a slab for the
    // routines nobody reserved.
    void reserve(std::size_t size, std::size_t count) {
        const std::size_t cls = classOf(size);
        if (cls >= kClasses) return;
        reserved_[cls] += count;
        while (made_[cls] < reserved_[cls] + kSlabFrames) addSlab(cls);
    }

    void give(void* frame, std::size_t size) {
        const std::size_t cls = classOf(size);
        if (cls >= kClasses) {
            ::operator delete(frame);
            return;
        }
        // Never grows: the list was sized for every frame of its class when the slab was made.
        free_[cls].push_back(frame);
    }

    ~FramePool() {
        for (void* slab : slabs_) ::operator delete(slab);
    }

private:
    static std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }

    void addSlab(std::size_t cls) {
        const std::size_t bytes = (cls + 1) * kStep;
        auto* slab = static_cast<unsigned char*>(::operator new(bytes * kSlabFrames));
        slabs_.push_back(slab);
        made_[cls] += kSlabFrames;
        std::vector<void*>& list = free_[cls];
        list.reserve(made_[cls]);
        for (std::size_t i = 0; i < kSlabFrames; ++i) list.push_back(slab + i * bytes);
    }

    std::vector<void*> free_[kClasses];
    std::size_t made_[kClasses] = {};
    std::size_t reserved_[kClasses] = {};
    std::vector<void*> slabs_;
};

FramePool& framePool() {
    static FramePool pool;
    return pool;
}

// Routines are made on the main thread only; the promise reads this as it is built.
std::size_t newestFrame = 0;

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    newestFrame = size;
    return framePool().take(size);
}

std::size_t Routine::newestFrameSize() { return newestFrame; }

void Routine::reserve(Routine sample, std::size_t count) {
    if (sample.handle_) framePool().reserve(sample.handle_.promise().frameSize, count);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    framePool().give(frame, size);
}

void Routine::promise_type::unhandled_exception() noexcept {
    failed = true;
    try {
        throw;
    } catch (const std::exception& error) {
        Log::error(std::string("Routine stopped by an error: ") + error.what());
    } catch (...) {
        Log::error("Routine stopped by an unknown error");
    }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& promise = finished.promise();
    if (promise.parent) {
        // Hand control back to the routine that awaited this one.
        promise.root->innermost = promise.parent;
        promise.root->wait = {};
        return promise.parent;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle waiting) noexcept {
    promise_type& childPromise = child.promise();
    childPromise.parent = waiting;
    childPromise.root = waiting.promise().root;
    childPromise.root->innermost = child;
    return child;
}

}  // namespace engine
