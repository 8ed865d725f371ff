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
    // Lines for the events held back to a later frame, each with room: the first quick tap of a
    // play (down and up in one frame) must not allocate either.
    waiting_.resize(16);
    for (Waiting& waiting : waiting_) waiting.events.reserve(8);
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

bool Input::isKeyEvent(const Event& event) {
    return event.kind == EventKind::KeyDown || event.kind == EventKind::KeyUp ||
           event.kind == EventKind::KeyRepeat;
}

void Input::Waiting::release() {
    inUse = false;
    events.clear();
    next = 0;
}

Input::Waiting* Input::waitingFor(const Event& event) {
    for (Waiting& waiting : waiting_) {
        if (waiting.inUse && waiting.key == isKeyEvent(event) && waiting.id == event.id) return &waiting;
    }
    return nullptr;
}

Input::Waiting& Input::startWaiting(const Event& event) {
    // A line that has emptied is reused with its room, so quick taps do not allocate.
    auto free = std::find_if(waiting_.begin(), waiting_.end(), [](const Waiting& w) { return !w.inUse; });
    Waiting& waiting = free != waiting_.end() ? *free : waiting_.emplace_back();
    waiting.inUse = true;
    waiting.key = isKeyEvent(event);
    waiting.id = event.id;
    return waiting;
}

void Input::beginFrame() {
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
    }
    for (KeyState& k : keys_) {
        k.down = k.up = false;
        k.presses = 0;
    }
    keyChangedThisFrame_.fill(false);

    // Events held back go first, each finger's and key's in its own order, until one must wait
    // again; a new event waits behind its finger's or key's. Fingers and keys do not wait on one
    // another, so a frame's cost follows its own events, not how many are waiting.
    for (Waiting& waiting : waiting_) {
        while (waiting.next < waiting.events.size() && apply(waiting.events[waiting.next])) ++waiting.next;
        if (waiting.next == waiting.events.size()) waiting.release();
    }
    for (const Event& event : queue_) {
        Waiting* waiting = waitingFor(event);
        if (!waiting && apply(event)) continue;
        if (!waiting) waiting = &startWaiting(event);
        waiting->events.push_back(event);
    }
    queue_.clear();
    typed_.assign(typingQueue_);
    typingQueue_.clear();
    wheel_ = wheelQueue_;
    wheelQueue_ = {0.0f, 0.0f};
    // A frame the window did not poll for has no instant of its own.
    frameInstant_ = pollInstant_;
    pollInstant_.reset();
}

double Input::ageOf(double timestamp) const {
    if (!frameInstant_) return 0.0;
    return std::clamp(*frameInstant_ - timestamp, 0.0, kLongestAge);
}

void Input::turnWheel(Vec2 position, Vec2 notches) {
    wheelQueue_.x += notches.x;
    wheelQueue_.y += notches.y;
    wheelPosition_ = position;
}

bool Input::apply(const Event& event) {
    switch (event.kind) {
        case EventKind::Press: {
            const Touch* held = findTouch(event.id);
            // A finger that ended this frame comes back in the next; one still down is only
            // moved (its release was lost), so it cannot hold up every later event of its own.
            if (held && (held->phase == TouchPhase::Ended || held->phase == TouchPhase::Canceled)) return false;
            if (!held) {
                touches_.push_back({event.id, event.position, {0.0f, 0.0f}, TouchPhase::Began, event.timestamp});
                return true;
            }
            [[fallthrough]];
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
            if (press) ++k.presses;
            k.timestamp = event.timestamp;
            return true;
        }
        case EventKind::KeyRepeat: {
            KeyState& k = keys_[static_cast<std::size_t>(event.id)];
            if (k.held) ++k.presses;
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

void Input::repeatKey(Key key, double timestamp) {
    if (key == Key::Unknown || key == Key::Count) return;
    queue_.push_back({EventKind::KeyRepeat, static_cast<int>(key), {0.0f, 0.0f}, timestamp});
}

void Input::typeText(std::string_view utf8) { typingQueue_.append(utf8); }

void Input::clear() {
    queue_.clear();
    typingQueue_.clear();
    wheelQueue_ = {0.0f, 0.0f};
    for (Waiting& waiting : waiting_) waiting.release();
    for (Touch& t : touches_) t.phase = TouchPhase::Canceled;
    for (KeyState& k : keys_) {
        if (k.held) k.up = true;
        k.held = false;
    }
}

}  // namespace engine
