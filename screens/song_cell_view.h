// One song as the menus show it: a row of the song list and the card on the unlock screen. It
// shows the row number, the title and singer, the best stars and score, and either the
// unlocked look (number badge, play control) or the locked look (lock badge, dimmed card, the
// rewarded-ad button with the ads still needed). A list reuses one cell for many songs, so
// every fill sets every field. What the controls do belongs to the screen holding the cell:
// each control calls a hook, and a control whose hook is unset stays hidden (the unlock card
// has no play control of its own; the ad button and the favourite mark appear once the song
// list sets their hooks). build() lays the cell out in code; a screen with a layout of its own
// hands its parts to setParts. Depends on the engine's UI, Song, and GameDataManager and
// SongCatalogue for reading a song's live progress.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class Text;
class TextMetrics;
class Toggle;
class UiImage;
}  // namespace engine

namespace tonkerel {

class GameDataManager;
struct Song;

class SongCellView : public engine::Component {
public:
    static constexpr int kStarCount = 3;

    // What one fill shows beside the song itself.
    struct Progress {
        int stars = 0;  // best stars, 0 to 3
        int bestScore = 0;
        bool unlocked = false;
        int adsLeft = 0;  // rewarded ads still needed, on the locked look
        int adsNeeded = 0;
        bool favourite = false;
    };

    // The pieces a fill touches; any may be null in a layout that does without it.
    struct Parts {
        engine::UiImage* card = nullptr;
        engine::GameObject* numberBadge = nullptr;  // the unlocked badge
        engine::Text* number = nullptr;
        engine::GameObject* lockBadge = nullptr;
        engine::Text* title = nullptr;
        engine::Text* singer = nullptr;
        std::array<engine::Text*, kStarCount> stars{};
        engine::Text* bestScore = nullptr;
        engine::Button* play = nullptr;     // the unlocked button group
        engine::Button* watchAd = nullptr;  // the locked button group
        engine::Text* adCounter = nullptr;
        engine::Toggle* favourite = nullptr;
    };

    // The song's live state in the store: best stars and score, unlock, ads, favourite.
    static Progress readProgress(const GameDataManager& hub, const Song& song);

    // A cell laid out under `parent`, filling it.
    static SongCellView& build(engine::GameObject& parent, const std::string& name = "SongCell");

    // Hooks, set by the screen holding the cell before it fills it.
    std::function<void(const std::string& songId)> onPlay;
    // The rewarded-ad unlock: the song list sets it.
    std::function<void(const std::string& songId)> onWatchAd;
    // The favourite mark was flipped to `on`: the song list sets it and stores the choice.
    std::function<void(const std::string& songId, bool on)> onFavouriteChanged;

    void setParts(const Parts& parts);
    const Parts& parts() const { return parts_; }
    // How titles are measured to fit; null for the fixed estimate.
    void setTextMetrics(const engine::TextMetrics* metrics) { metrics_ = metrics; }

    // Fills every field; `number` is the row number, 0 shows a note in its place.
    void updateInfo(const Song& song, const Progress& progress, int number = 0);
    void updateInfo(const Song& song, const GameDataManager& hub, int number = 0);
    // The unlocked or the locked look, with the ads still needed on the latter.
    void setLockState(bool unlocked, int adsLeft);

    const std::string& songId() const { return songId_; }
    bool unlocked() const { return unlocked_; }
    int adsNeeded() const { return adsNeeded_; }

protected:
    void lateUpdate() override;

private:
    void pressPlay();
    void pressWatchAd();
    void favouriteChanged(bool on);
    void showStars(int stars);
    void showBestScore(int bestScore);
    void applyLook();
    // Makes room for the controls that show and cuts the texts to fit.
    void layOutTexts();
    void fitTexts();
    float textWidth() const;

    Parts parts_;
    const engine::TextMetrics* metrics_ = nullptr;
    std::string songId_;
    std::string fullTitle_;
    std::string fullSinger_;
    int adsNeeded_ = 0;
    int bestScore_ = 0;
    bool unlocked_ = false;
    float fittedWidth_ = -1.0f;
};

}  // namespace tonkerel
