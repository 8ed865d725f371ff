// A list of listeners a control calls when something happens to it (clicked, value changed).
// Listeners are std::function, meant to be added while the screen is built; calling them
// allocates nothing. Listeners may add listeners or clear the list while it is being called:
// additions wait for the next call and a clear takes effect once the call is over.
// Depends only on the standard library.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void addListener(Listener listener) {
        if (!listener) return;
        (calling_ > 0 ? added_ : listeners_).push_back(std::move(listener));
    }
    void removeAllListeners() {
        if (calling_ > 0) {
            clearAfterCall_ = true;
            added_.clear();
            return;
        }
        listeners_.clear();
    }
    std::size_t listenerCount() const { return listeners_.size() + added_.size(); }

    void invoke(Args... args) {
        ++calling_;
        for (std::size_t i = 0; i < listeners_.size() && !clearAfterCall_; ++i) {
            listeners_[i](args...);
        }
        if (--calling_ > 0) return;
        if (clearAfterCall_) listeners_.clear();
        clearAfterCall_ = false;
        for (Listener& listener : added_)
            listeners_.push_back(std::move(listener));
        added_.clear();
    }

private:
    std::vector<Listener> listeners_;
    std::vector<Listener> added_;
    int calling_ = 0;
    bool clearAfterCall_ = false;
};

}  // namespace engine
