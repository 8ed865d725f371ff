// One song as the menus show it: a row of the song list and the card on the unlock screen. It
// shows the row number, the title and singer, the best stars and score, how hard the song is
// (dots beside the score, from the song table's figure), and either the
// unlocked look (number badge, play control) or the locked look (lock badge, dimmed card, the
// rewarded-ad button with the ads still needed). A list reuses one cell for many songs, so
// every fill sets every field.
// A row's controls do the work themselves: play (the shared LevelFetch downloads the level first
// when the song has none on the device; meanwhile the play control shows how far it has got and
// takes no taps), the favourite mark, and the rewarded ad that counts towards the unlock and
// grants one play of the locked song, or opens it with the last ad needed. They reach the
// menu, the level fetch, the ads and the toasts through the services the song list shares with all
// its rows; a cell without services shows no controls (the unlock card). build() lays the cell
// out in code; a screen with a layout of its own hands its parts to setParts.
// Depends on the engine's UI, Song, GameDataManager and SongCatalogue for a song's progress,
// MainMenuController, SongListController, LevelFetch, GameAudio, AdsManager and the
// AvatarProvider for the optional picture.
#pragma once

#include <array>
#include <cstddef>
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

class AvatarImage;
class GameAudio;
class GameDataManager;
class LevelFetch;
class MainMenuController;
class SongCatalogue;
class SongListController;
struct Song;

class SongCellView : public engine::Component {
public:
    static constexpr int kStarCount = 3;
    static constexpr std::size_t kRingBand = 3;
    static constexpr int kDifficultyDots = 5;

    static constexpr const char* kFavouriteAddedToast = "Add to favorite success!";
    static constexpr const char* kFavouriteRemovedToast = "Remove from favorite!";
    static constexpr const char* kNoAdsToast = "No ads or internet avaiable now! Please try later!";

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
        engine::Text* difficulty = nullptr;
        engine::Button* play = nullptr;     // the unlocked button group
        engine::Text* playGlyph = nullptr;  // hidden while the level is on its way
        // On the play control while the level is on its way: a ring filling with the answer
        // (sweeping when the client cannot tell how far it is), drawn as a band of radial
        // fills, and the share in figures.
        engine::GameObject* loading = nullptr;
        std::array<engine::UiImage*, kRingBand> loadingRing{};
        engine::Text* loadingText = nullptr;
        engine::Button* watchAd = nullptr;  // the locked button group
        engine::Text* adCounter = nullptr;
        engine::Toggle* favourite = nullptr;
        // Opens the song's own menu (practice, the kept best play), on unlocked rows.
        engine::Button* more = nullptr;
        // Shows the song's picture from the live AvatarProvider.
        AvatarImage* avatar = nullptr;
    };

    // What a row's controls reach; one set serves every row of a list and outlives them. Unset
    // members are skipped: no level fetch means no song plays, no audio plays no click.
    struct Services {
        GameDataManager* hub = nullptr;
        SongCatalogue* catalogue = nullptr;
        MainMenuController* menu = nullptr;
        // Rebuilt after an ad opens a song.
        SongListController* songList = nullptr;
        // Plays the songs and fetches their levels; shared by every row and the unlock screen.
        LevelFetch* levels = nullptr;
        GameAudio* audio = nullptr;
        std::function<void(const std::string& text)> showToast;
        // One rewarded ad with exactly one outcome; unset, the live AdsManager serves it.
        std::function<void(std::function<void()> onReward, std::function<void()> onFail)>
            showRewardedAd;
        // The song's own menu; unset, rows show no control for it.
        std::function<void(const std::string& songId)> openSongMenu;
    };

    // Of kDifficultyDots, how many a song of this difficulty fills: 1 for a slow air, 5 for a
    // fast run; 0 when the song has no figure.
    static int difficultyDots(float difficulty);

    // The song's live state in the store: best stars and score, unlock, ads, favourite.
    static Progress readProgress(const GameDataManager& hub, const Song& song);

    // A cell laid out under `parent`, filling it. With the avatar, the song's picture takes the
    // badge's place, the number rides on its corner and a locked song's picture is dimmed under
    // the padlock.
    static SongCellView& build(engine::GameObject& parent, const std::string& name = "SongCell",
                               bool withAvatar = false);

    void setParts(const Parts& parts);
    const Parts& parts() const { return parts_; }
    // Null (the default) hides the controls.
    void setServices(const Services* services);
    // How titles are measured to fit; null for the fixed estimate.
    void setTextMetrics(const engine::TextMetrics* metrics) { metrics_ = metrics; }

    // Fills every field; `number` is the row number, 0 shows a note in its place.
    void updateInfo(const Song& song, const Progress& progress, int number = 0);
    void updateInfo(const Song& song, const GameDataManager& hub, int number = 0);
    // The unlocked or the locked look, with the ads still needed on the latter.
    void setLockState(bool unlocked, int adsLeft);

    // The controls.
    // Plays an unlocked song, fetching its level first when the device has none.
    void Play();
    // Fetches the level only, with a toast either way.
    void DownloadSong();
    void toggleLikeSong();
    // One rewarded ad towards the unlock.
    void viewAdsToUnlock();

    const std::string& songId() const { return songId_; }
    bool unlocked() const { return unlocked_; }
    int adsNeeded() const { return adsNeeded_; }
    // Whether the play control shows the song's level on its way.
    bool showsLoading() const { return loadingShown_; }

protected:
    void onEnable() override;
    void lateUpdate() override;

private:
    // What an ad paid for: one more ad counted, then one play, or the unlock with the last.
    void rewardStep(const std::string& songId, int adsNeeded);
    // The play control as the song's level fetch stands now.
    void showLoading();
    void fillRing(float amount, bool fromEnd);
    void toast(const std::string& text) const;
    void clickSound() const;

    void showStars(int stars);
    void showBestScore(int bestScore);
    void showDifficulty(float difficulty);
    void applyLook();
    // Makes room for the controls that show and cuts the texts to fit.
    void layOutTexts();
    void fitTexts();
    void fitTitle(const engine::TextMetrics& metrics);
    float textWidth() const;

    Parts parts_;
    const Services* services_ = nullptr;
    const engine::TextMetrics* metrics_ = nullptr;
    std::string songId_;
    std::string fullTitle_;
    std::string fullSinger_;
    // Reused for each cut title, so refilling a warm cell does not allocate.
    std::string fitBuffer_;
    int adsNeeded_ = 0;
    int bestScore_ = 0;
    bool unlocked_ = false;
    bool loadingShown_ = false;
    // The share last shown in figures, in whole percent, or one of these.
    static constexpr int kShareUnknown = -1;
    static constexpr int kNothingShown = -2;
    int shownPercent_ = kNothingShown;
    float fittedWidth_ = -1.0f;
};

}  // namespace tonkerel
