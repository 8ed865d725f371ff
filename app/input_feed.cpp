#include "app/input_feed.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/input/input.h"
#include "framework/keyboard_focus.h"
#include "gameplay/game_controller.h"

namespace tonkerel {

InputFeed::InputFeed(engine::Input& input, const engine::Time& time, double step)
    : input_(input), time_(time), step_(step) {}

void InputFeed::push(const ScriptEvent& event) {
    // Events land in the next frame; its start time is what a replay needs.
    const double at = static_cast<double>(time_.frameCount()) * step_;
    switch (event.kind) {
        case ScriptEvent::Kind::Down: input_.pressTouch(event.finger, event.position, at); break;
        case ScriptEvent::Kind::Move: input_.moveTouch(event.finger, event.position, at); break;
        case ScriptEvent::Kind::Up: input_.releaseTouch(event.finger, event.position, at); break;
        case ScriptEvent::Kind::Cancel: input_.cancelTouch(event.finger, at); break;
        case ScriptEvent::Kind::KeyDown: input_.pressKey(event.key, at); break;
        case ScriptEvent::Kind::KeyUp: input_.releaseKey(event.key, at); break;
        case ScriptEvent::Kind::Start: startPending_ = true; break;
        case ScriptEvent::Kind::Tap: tapsPending_.push_back(event.control); break;
        case ScriptEvent::Kind::Type: input_.typeText(event.control); break;
        case ScriptEvent::Kind::PlaySong: songsPending_.push_back({event.finger, SongControl::Play, 0}); break;
        case ScriptEvent::Kind::LikeSong: songsPending_.push_back({event.finger, SongControl::Like, 0}); break;
        case ScriptEvent::Kind::SongMenu: songsPending_.push_back({event.finger, SongControl::Menu, 0}); break;
        // As the window does when it loses the focus: the whole game hears the pause.
        case ScriptEvent::Kind::FocusLost: engine::Engine::current().setApplicationPaused(true); break;
        case ScriptEvent::Kind::FocusBack: engine::Engine::current().setApplicationPaused(false); break;
    }
    if (recording_) {
        ScriptEvent stamped = event;
        stamped.time = at;
        recorded_.push_back(stamped);
    }
}

void InputFeed::applyPending(GameController& controller) {
    if (startPending_) {
        startPending_ = false;
        controller.pressStart();
    }
    // Scripted taps stand for a finger's: while the touch guard holds the screen they wait for it
    // to let go.
    const engine::EventSystem* events = engine::EventSystem::current();
    if (events && !events->eventsEnabled()) return;
    for (const std::string& name : tapsPending_) {
        engine::GameObject* object = controller.scene().find(name);
        if (!object || !object->activeInHierarchy() || !KeyboardFocus::press(*object))
            engine::Log::warning("No control named " + name + " is shown to tap");
    }
    tapsPending_.clear();
    applySongActions();
}

void InputFeed::applySongActions() {
    // A row off screen takes a frame or two to be brought into view; a song never shown is
    // given up after a second of trying.
    constexpr int kPatienceFrames = 60;
    for (auto it = songsPending_.begin(); it != songsPending_.end();) {
        const SongAct act = songAction ? songAction(it->number, it->control) : SongAct::NotShownYet;
        const auto failed = [&](const char* why) {
            songActFailures_.push_back("song " + std::to_string(it->number) + " of the list " + why);
        };
        if (act == SongAct::Done) {
            it = songsPending_.erase(it);
        } else if (act == SongAct::Locked) {
            failed("is locked");
            it = songsPending_.erase(it);
        } else if (++it->frames > kPatienceFrames) {
            failed("is not in the shown list");
            it = songsPending_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tonkerel
