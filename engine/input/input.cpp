#include "engine/input/input.h"

#include <algorithm>

namespace engine {

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "cancelled";
    }
    return "?";
}

Input::Input() {
    queue_.reserve(64);
    deferred_.reserve(64);
    pending_.reserve(64);
    touches_.reserve(16);
    typingQueue_.reserve(64);
    typed_.reserve(64);
}

Touch* Input::findTouch(int fingerId) {
    for (Touch& t : touches_) {
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

void Input::beginFrame() {
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
    }
    for (KeyState& k : keys_) k.down = k.up = false;
    keyChangedThisFrame_.fill(false);

    // Events held back last frame go first, in their order; an event of a finger or key that has
    // an event held back waits behind it.
    pending_.swap(deferred_);
    pending_.insert(pending_.end(), queue_.begin(), queue_.end());
    queue_.clear();
    for (const Event& event : pending_) {
        const bool blocked = std::any_of(deferred_.begin(), deferred_.end(), [&](const Event& d) {
            const bool sameKind = (d.kind == EventKind::KeyDown || d.kind == EventKind::KeyUp) ==
                                  (event.kind == EventKind::KeyDown || event.kind == EventKind::KeyUp);
            return sameKind && d.id == event.id;
        });
        if (blocked || !apply(event)) deferred_.push_back(event);
    }
    pending_.clear();
    typed_.assign(typingQueue_);
    typingQueue_.clear();
}

bool Input::apply(const Event& event) {
    switch (event.kind) {
        case EventKind::Press: {
            if (findTouch(event.id)) return false;
            touches_.push_back({event.id, event.position, {0.0f, 0.0f}, TouchPhase::Began, event.timestamp});
            return true;
        }
        case EventKind::Move: {
            Touch* t = findTouch(event.id);
            if (!t) return true;
            if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
            t->deltaPosition = t->deltaPosition + (event.position - t->position);
            t->position = event.position;
            t->timestamp = event.timestamp;
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            return true;
        }
        case EventKind::Release:
        case EventKind::Cancel: {
            Touch* t = findTouch(event.id);
            if (!t) return true;
            if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended ||
                t->phase == TouchPhase::Canceled) {
                return false;
            }
            if (event.kind == EventKind::Release) {
                t->deltaPosition = t->deltaPosition + (event.position - t->position);
                t->position = event.position;
            }
            t->phase = event.kind == EventKind::Release ? TouchPhase::Ended : TouchPhase::Canceled;
            t->timestamp = event.timestamp;
            return true;
        }
        case EventKind::KeyDown:
        case EventKind::KeyUp: {
            const auto i = static_cast<std::size_t>(event.id);
            if (keyChangedThisFrame_[i]) return false;
            KeyState& k = keys_[i];
            const bool press = event.kind == EventKind::KeyDown;
            if (k.held == press) return true;  // repeats and stray releases
            keyChangedThisFrame_[i] = true;
            k.held = press;
            (press ? k.down : k.up) = true;
            k.timestamp = event.timestamp;
            return true;
        }
    }
    return true;
}

void Input::pressTouch(int fingerId, Vec2 position, double timestamp) {
    queue_.push_back({EventKind::Press, fingerId, position, timestamp});
}

void Input::moveTouch(int fingerId, Vec2 position, double timestamp) {
    queue_.push_back({EventKind::Move, fingerId, position, timestamp});
}

void Input::releaseTouch(int fingerId, Vec2 position, double timestamp) {
    queue_.push_back({EventKind::Release, fingerId, position, timestamp});
}

void Input::cancelTouch(int fingerId, double timestamp) {
    queue_.push_back({EventKind::Cancel, fingerId, {0.0f, 0.0f}, timestamp});
}

void Input::pressKey(Key key, double timestamp) {
    if (key == Key::Unknown || key == Key::Count) return;
    queue_.push_back({EventKind::KeyDown, static_cast<int>(key), {0.0f, 0.0f}, timestamp});
}

void Input::releaseKey(Key key, double timestamp) {
    if (key == Key::Unknown || key == Key::Count) return;
    queue_.push_back({EventKind::KeyUp, static_cast<int>(key), {0.0f, 0.0f}, timestamp});
}

void Input::typeText(std::string_view utf8) { typingQueue_.append(utf8); }

void Input::clear() {
    queue_.clear();
    typingQueue_.clear();
    deferred_.clear();
    for (Touch& t : touches_) t.phase = TouchPhase::Canceled;
    for (KeyState& k : keys_) {
        if (k.held) k.up = true;
        k.held = false;
    }
}

}  // namespace engine
