// A move-only callable with its storage inside the object, used for tween callbacks so that
// starting a tween during play never touches the heap. A callable whose captures do not fit
// the inline buffer is refused at compile time (capture a pointer to the state instead).
// Depends only on the standard library.
#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

inline constexpr std::size_t kInlineFunctionCapacity = 48;

// Fits the buffer and its alignment, and moves without throwing (callbacks are moved into the
// pool). A by-copy capture of a const variable, e.g. of a `const std::string&` parameter, is
// const and copies when moved: init-capture it instead, `[text = text]`.
template <class F, std::size_t Capacity>
concept FitsInlineStorage =
    sizeof(F) <= Capacity &&
    alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;

template <class Signature, std::size_t Capacity = kInlineFunctionCapacity>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
  public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...> &&
             FitsInlineStorage<std::decay_t<F>, Capacity>) InlineFunction(F&& callable) {
        using Stored = std::decay_t<F>;
        // A null function pointer stays an empty function rather than a call into nowhere.
        if constexpr (std::is_pointer_v<Stored> || std::is_member_pointer_v<Stored>) {
            if (callable == nullptr) return;
        }
        ::new (static_cast<void*>(storage_)) Stored(std::forward<F>(callable));
        ops_ = &kOpsFor<Stored>;
    }

    InlineFunction(InlineFunction&& other) noexcept { takeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            reset();
            takeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    // Calling an empty function does nothing when it returns void; otherwise it is a bug.
    R operator()(Args... args) {
        if constexpr (std::is_void_v<R>) {
            if (!ops_) return;
        }
        assert(ops_ && "empty InlineFunction called");
        return ops_->invoke(storage_, std::forward<Args>(args)...);
    }

  private:
    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        void (*moveTo)(void* from, void* to) noexcept;
        void (*destroy)(void* storage) noexcept;
    };

    template <class Stored>
    static constexpr Ops kOpsFor = {
        [](void* storage, Args&&... args) -> R {
            Stored& callable = *static_cast<Stored*>(storage);
            if constexpr (std::is_void_v<R>) {
                std::invoke(callable, std::forward<Args>(args)...);
            } else {
                return std::invoke(callable, std::forward<Args>(args)...);
            }
        },
        [](void* from, void* to) noexcept {
            ::new (to) Stored(std::move(*static_cast<Stored*>(from)));
            static_cast<Stored*>(from)->~Stored();
        },
        [](void* storage) noexcept { static_cast<Stored*>(storage)->~Stored(); },
    };

    void reset() noexcept {
        // Cleared first so a capture's destructor that looks back at us sees an empty function.
        const Ops* ops = std::exchange(ops_, nullptr);
        if (ops) ops->destroy(storage_);
    }

    void takeFrom(InlineFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->moveTo(other.storage_, storage_);
        ops_ = std::exchange(other.ops_, nullptr);
    }

    alignas(std::max_align_t) std::byte storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
