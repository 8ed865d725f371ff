#include "app/play_report.h"

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "framework/popup_window/base_popup_window.h"
#include "gameplay/game_controller.h"
#include "gameplay/game_result_controller.h"
#include "progress/game_data_manager.h"
#include "protocol/wire.h"

namespace tonkerel {

PlayReport::PlayReport(const engine::Time& time, std::string song, std::uint64_t seed)
    : time_(time), song_(std::move(song)), seed_(seed) {
    held_.reserve(kHeldPlayEvents);
}

nlohmann::json& PlayReport::add(const char* type) {
    flush();
    return addAt(time_.frameCount(), time_.time(), type);
}

nlohmann::json& PlayReport::addAt(std::uint64_t frame, double time, const char* type) const {
    events_.push_back({{"frame", frame}, {"time", time}, {"type", type}});
    return events_.back();
}

PlayReport::PlayEvent& PlayReport::hold(PlayEventKind kind) {
    if (held_.size() == held_.capacity()) flush();
    PlayEvent& event = held_.emplace_back();
    event.frame = time_.frameCount();
    event.time = time_.time();
    event.kind = kind;
    return event;
}

void PlayReport::flush() const {
    for (const PlayEvent& event : held_) write(event);
    held_.clear();
}

void PlayReport::write(const PlayEvent& event) const {
    const int* v = event.values;
    const float* n = event.numbers;
    switch (event.kind) {
        case PlayEventKind::State: {
            nlohmann::json& e = addAt(event.frame, event.time, "state");
            e["from"] = gameStateName(static_cast<GameState>(v[0]));
            e["to"] = gameStateName(static_cast<GameState>(v[1]));
            break;
        }
        case PlayEventKind::Message: addAt(event.frame, event.time, "message")["text"] = std::string(event.text); break;
        case PlayEventKind::Pass: {
            nlohmann::json& e = addAt(event.frame, event.time, "pass");
            e["kind"] = v[0] ? "bonus" : "song";
            e["round"] = v[1];
            break;
        }
        case PlayEventKind::Star: addAt(event.frame, event.time, "star")["stars"] = v[0]; break;
        case PlayEventKind::Speed: addAt(event.frame, event.time, "speed")["speed"] = n[0]; break;
        case PlayEventKind::Spawn: {
            nlohmann::json& e = addAt(event.frame, event.time, "spawn");
            e["index"] = v[0];
            e["lane"] = v[1];
            e["kind"] = boxKindName(static_cast<BoxKind>(v[2]));
            e["y"] = n[0];
            break;
        }
        case PlayEventKind::Tap: addAt(event.frame, event.time, "tap")["index"] = v[0]; break;
        case PlayEventKind::Note: {
            nlohmann::json& e = addAt(event.frame, event.time, "note");
            e["noteId"] = v[0];
            e["track"] = v[1];
            e["volume"] = n[0];
            e["pitch"] = n[1];
            e["lengthMs"] = n[2];
            e["delay"] = n[3];
            break;
        }
        case PlayEventKind::Score: addAt(event.frame, event.time, "score")["score"] = v[0]; break;
        case PlayEventKind::GameOver:
            addAt(event.frame, event.time, "gameOver")["cause"] = gameOverCauseName(static_cast<GameOverCause>(v[0]));
            break;
        case PlayEventKind::Revival: addAt(event.frame, event.time, "revival")["count"] = v[0]; break;
    }
}

void PlayReport::onStateChanged(GameState from, GameState to) {
    PlayEvent& e = hold(PlayEventKind::State);
    e.values[0] = static_cast<int>(from);
    e.values[1] = static_cast<int>(to);
    // A stop is no running frame: the held events go out now.
    if (to != GameState::PLAYING) flush();
}

void PlayReport::onMessage(std::string_view text) {
    if (text.size() >= sizeof(PlayEvent::text)) {
        add("message")["text"] = std::string(text);
        return;
    }
    PlayEvent& e = hold(PlayEventKind::Message);
    text.copy(e.text, text.size());
}

void PlayReport::onPassStarted(bool bonus, int round) {
    PlayEvent& e = hold(PlayEventKind::Pass);
    e.values[0] = bonus ? 1 : 0;
    e.values[1] = round;
}

void PlayReport::onStars(int stars) { hold(PlayEventKind::Star).values[0] = stars; }

void PlayReport::onSpeed(float speed) { hold(PlayEventKind::Speed).numbers[0] = speed; }

void PlayReport::onSpawn(int index, int lane, BoxKind kind, float y) {
    PlayEvent& e = hold(PlayEventKind::Spawn);
    e.values[0] = index;
    e.values[1] = lane;
    e.values[2] = static_cast<int>(kind);
    e.numbers[0] = y;
}

void PlayReport::onTap(int index) { hold(PlayEventKind::Tap).values[0] = index; }

void PlayReport::onNote(int noteId, int track, float volume, float pitch, float lengthMs, float delay) {
    PlayEvent& e = hold(PlayEventKind::Note);
    e.values[0] = noteId;
    e.values[1] = track;
    e.numbers[0] = volume;
    e.numbers[1] = pitch;
    e.numbers[2] = lengthMs;
    e.numbers[3] = delay;
}

void PlayReport::onScore(int score) { hold(PlayEventKind::Score).values[0] = score; }

void PlayReport::onGameOver(GameOverCause cause) { hold(PlayEventKind::GameOver).values[0] = static_cast<int>(cause); }

void PlayReport::onRevival(int count) { hold(PlayEventKind::Revival).values[0] = count; }

void PlayReport::onLevelRefused(std::string_view songId, std::string_view reason) {
    nlohmann::json& e = add("levelRefused");
    e["songId"] = std::string(songId);
    e["reason"] = std::string(reason);
    refusedLevels_.push_back("the level of " + std::string(songId) + " cannot be played: " + std::string(reason));
}

void PlayReport::onPracticeMiss(int index, int section, bool wrongTap) {
    nlohmann::json& e = add("practiceMiss");
    e["index"] = index;
    e["section"] = section + 1;
    e["wrongTap"] = wrongTap;
}

void PlayReport::onPracticeEnded(int missed) { add("practiceEnd")["missed"] = missed; }

void PlayReport::onDialog(const char* name, bool open) {
    nlohmann::json& e = add("dialog");
    e["name"] = name;
    e["open"] = open;
}

void PlayReport::onPopup(const Dorvane::GameComponent::Common::UI::PopupWindow::BasePopupWindow& window,
                         bool open) {
    nlohmann::json& e = add("popup");
    e["window"] = window.gameObject().name();
    const engine::Text* title = window.titleLabel();
    e["title"] = title ? title->text() : std::string();
    e["open"] = open;
}

void PlayReport::onAd(const std::string& kind, const std::string& network, const std::string& outcome) {
    nlohmann::json& e = add("ad");
    e["kind"] = kind;
    e["network"] = network;
    e["outcome"] = outcome;
}

void PlayReport::onUnlock(const std::string& songId) { add("unlock")["songId"] = songId; }

void PlayReport::onScreen(const char* name) { add("screen")["name"] = name; }

void PlayReport::onPianoKey(int note, int velocity, float gain, bool on, const char* from) {
    nlohmann::json& e = add("piano");
    e["note"] = note;
    e["event"] = on ? "down" : "up";
    e["from"] = from;
    if (!on) return;
    e["velocity"] = velocity;
    e["gain"] = gain;
}

void PlayReport::onPianoPedal(bool down) { add("piano")["event"] = down ? "pedalDown" : "pedalUp"; }

void PlayReport::onCalibration(const char* what, int taps, double meanMs, double spreadMs) {
    nlohmann::json& e = add("calibration");
    e["event"] = what;
    e["taps"] = taps;
    e["meanMs"] = meanMs;
    e["spreadMs"] = spreadMs;
}

void PlayReport::onPromo(const char* what, int promoId) {
    nlohmann::json& e = add("promo");
    e["event"] = what;
    e["id"] = promoId;
}

void PlayReport::onShare(const ShareEvent& event) {
    nlohmann::json& e = add("share");
    e["permission"] = event.granted ? "granted" : "denied";
    if (!event.granted) return;
    e["picture"] = event.picture;
    e["saved"] = event.savedTo.empty() ? nlohmann::json() : nlohmann::json(event.savedTo);
    e["clipboard"] = event.copiedToClipboard;
}

void PlayReport::onNotice(const char* name, const char* what, const std::string& address) {
    nlohmann::json& e = add("notice");
    e["name"] = name;
    e["event"] = what;
    e["address"] = address;
}

void PlayReport::onRating(const char* what) { add("rating")["event"] = what; }

void PlayReport::onPush(const PushNotificationController::Opened& opened) {
    nlohmann::json& e = add("push");
    e["title"] = opened.title;
    e["action"] = opened.action;
    e["outcome"] = opened.outcome;
    if (!opened.songId.empty()) e["songId"] = opened.songId;
}

void PlayReport::onBackend(const BackendEvent& event) {
    // The push channel's polls are chatter; what they bring shows as "push" events.
    if (event.kind == "request" && event.name == protocol::kPushPollRequest) return;
    nlohmann::json& e = add("backend");
    e["kind"] = event.kind;
    if (!event.name.empty()) e[event.kind == "login" ? "way" : "request"] = event.name;
    e["outcome"] = event.outcome;
    if (event.kind == "rank") {
        e["rank"] = event.rank;
        e["lastRank"] = event.lastRank;
        e["totalRank"] = event.totalRank;
    }
}

nlohmann::json PlayReport::finish(const GameController& controller) {
    const GameDataManager* hub = GameDataManager::instance();
    const std::string& songId = controller.songId().empty() ? song_ : controller.songId();
    nlohmann::json report = {{"song", songId},
            {"seed", seed_},
            {"frames", time_.frameCount()},
            {"final",
             {{"state", gameStateName(controller.state)},
              {"score", controller.score},
              {"stars", controller.stars},
              {"round", controller.round},
              {"speed", controller.speed},
              {"boxesPassedTotal", controller.boxesPassedTotal},
              {"best", hub ? hub->getHighScore(songId) : 0},
              {"revivalCount", hub ? hub->revivalCount : 0}}}};
    if (menuState_) report["final"]["menu"] = menuState_();
    if (result_)
        report["final"]["rank"] = {{"rank", result_->rank},
                                   {"lastRank", result_->lastRank},
                                   {"totalRank", result_->totalRank}};
    flush();
    report["events"] = std::move(events_);
    events_ = nlohmann::json::array();
    return report;
}

}  // namespace tonkerel
