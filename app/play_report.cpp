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
    : time_(time), song_(std::move(song)), seed_(seed) {}

nlohmann::json& PlayReport::add(const char* type) {
    events_.push_back({{"frame", time_.frameCount()}, {"time", time_.time()}, {"type", type}});
    return events_.back();
}

void PlayReport::onStateChanged(GameState from, GameState to) {
    nlohmann::json& e = add("state");
    e["from"] = gameStateName(from);
    e["to"] = gameStateName(to);
}

void PlayReport::onMessage(std::string_view text) { add("message")["text"] = std::string(text); }

void PlayReport::onPassStarted(bool bonus, int round) {
    nlohmann::json& e = add("pass");
    e["kind"] = bonus ? "bonus" : "song";
    e["round"] = round;
}

void PlayReport::onStars(int stars) { add("star")["stars"] = stars; }

void PlayReport::onSpeed(float speed) { add("speed")["speed"] = speed; }

void PlayReport::onSpawn(int index, int lane, BoxKind kind, float y) {
    nlohmann::json& e = add("spawn");
    e["index"] = index;
    e["lane"] = lane;
    e["kind"] = boxKindName(kind);
    e["y"] = y;
}

void PlayReport::onTap(int index) { add("tap")["index"] = index; }

void PlayReport::onNote(int noteId, int track, float volume, float pitch, float lengthMs, float delay) {
    nlohmann::json& e = add("note");
    e["noteId"] = noteId;
    e["track"] = track;
    e["volume"] = volume;
    e["pitch"] = pitch;
    e["lengthMs"] = lengthMs;
    e["delay"] = delay;
}

void PlayReport::onScore(int score) { add("score")["score"] = score; }

void PlayReport::onGameOver(GameOverCause cause) { add("gameOver")["cause"] = gameOverCauseName(cause); }

void PlayReport::onRevival(int count) { add("revival")["count"] = count; }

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
    report["events"] = std::move(events_);
    events_ = nlohmann::json::array();
    return report;
}

}  // namespace tonkerel
