// The JSON report of a headless play: every event of the play with its frame and time, and
// the final state.
#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/backend_event.h"
#include "engagement/push_notification_controller.h"
#include "engagement/share_event.h"
#include "gameplay/play_observer.h"

namespace engine {
class Time;
}

namespace Dorvane::GameComponent::Common::UI::PopupWindow {
class BasePopupWindow;
}

namespace tonkerel {

class GameController;
class GameResultController;

class PlayReport : public PlayObserver {
public:
    PlayReport(const engine::Time& time, std::string song, std::uint64_t seed);

    void onStateChanged(GameState from, GameState to) override;
    void onMessage(std::string_view text) override;
    void onPassStarted(bool bonus, int round) override;
    void onStars(int stars) override;
    void onSpeed(float speed) override;
    void onSpawn(int index, int lane, BoxKind kind, float y) override;
    void onTap(int index) override;
    void onNote(int noteId, int track, float volume, float pitch, float lengthMs, float delay) override;
    void onScore(int score) override;
    void onGameOver(GameOverCause cause) override;
    void onRevival(int count) override;
    void onLevelRefused(std::string_view songId, std::string_view reason) override;
    void onPracticeMiss(int index, int section, bool wrongTap) override;
    void onPracticeEnded(int missed) override;
    // Why the levels that could not be played were refused, one line each.
    const std::vector<std::string>& refusedLevels() const { return refusedLevels_; }
    // What happens around the play: dialogs, ads and the songs it opens.
    void onDialog(const char* name, bool open);
    void onAd(const std::string& kind, const std::string& network, const std::string& outcome);
    void onUnlock(const std::string& songId);
    void onScreen(const char* name);
    // The free piano: a key struck (with its velocity and gain) or let go, by "touch", "keys"
    // or "midi"; and the sustain pedal.
    void onPianoKey(int note, int velocity, float gain, bool on, const char* from);
    void onPianoPedal(bool down);
    // The calibration: a run's taps "measured" with their mean offset and spread, or the
    // offset "kept".
    void onCalibration(const char* what, int taps, double meanMs, double spreadMs);
    // A popup window opened or closed: its class and its title.
    void onPopup(const Dorvane::GameComponent::Common::UI::PopupWindow::BasePopupWindow& window, bool open);
    // The cross-promotion panel: "shown", "view", "click" or "closed", with the entry's id.
    void onPromo(const char* what, int promoId);
    // A tap on a share control: the permission, the picture and where its copy went.
    void onShare(const ShareEvent& event);
    // A notice ("update", "banned") shown, or its button opening `address`.
    void onNotice(const char* name, const char* what, const std::string& address);
    // What the rating prompt did: "shown", "passed", "like", "rate", "notRate", "remindLater".
    void onRating(const char* what);
    // An opened push notification and what came of it.
    void onPush(const PushNotificationController::Opened& opened);
    // The online service: its availability, the login, each request answered, the ranks.
    void onBackend(const BackendEvent& event);
    // "final" shows the result's ranks from here.
    void readRanksFrom(const GameResultController* result) { result_ = result; }
    // Shown with "final": what the menus leave behind (favourites, the ball in use, ...).
    void setMenuState(std::function<nlohmann::json()> read) { menuState_ = std::move(read); }

    // The whole report, with "final" taken from the controller as it stands now (and the best
    // score and revivals from the progress hub, when there is one).
    // The events move into it (events() is empty after), so a long play holds them once.
    nlohmann::json finish(const GameController& controller);
    const nlohmann::json& events() const {
        flush();
        return events_;
    }

private:
    // The play's own events are kept flat while it runs and put into the JSON once anything else
    // comes, the play stops or the report is read, so a running play's frame allocates nothing.
    enum class PlayEventKind : std::uint8_t { State, Message, Pass, Star, Speed, Spawn, Tap, Note, Score, GameOver, Revival };
    struct PlayEvent {
        std::uint64_t frame = 0;
        double time = 0.0;
        PlayEventKind kind = PlayEventKind::State;
        int values[3] = {};
        float numbers[4] = {};
        char text[24] = {};
    };
    // Room for twenty minutes of a busy play without a stop.
    static constexpr std::size_t kHeldPlayEvents = 32768;

    nlohmann::json& add(const char* type);
    nlohmann::json& addAt(std::uint64_t frame, double time, const char* type) const;
    PlayEvent& hold(PlayEventKind kind);
    void flush() const;
    void write(const PlayEvent& event) const;

    const engine::Time& time_;
    std::string song_;
    std::uint64_t seed_;
    // Both mutable: reading the events first writes out the held ones.
    mutable nlohmann::json events_ = nlohmann::json::array();
    mutable std::vector<PlayEvent> held_;
    std::function<nlohmann::json()> menuState_;
    const GameResultController* result_ = nullptr;
    std::vector<std::string> refusedLevels_;
};

}  // namespace tonkerel
