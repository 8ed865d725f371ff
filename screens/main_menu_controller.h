// The main scene's two screens seen from the menu: it starts songs, takes the end of every
// play (saves the best, reports the score, opens the revival or result dialog, queues the
// songs the play opened), presents each newly opened song on the unlock screen one at a time,
// and decides what the back key does. It stands between the play, the result dialogs, the
// catalogue and the backend client; the scene hands it all of them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "gameplay/game_menu_link.h"

namespace engine {
class GameObject;
class Text;
class Toggle;
}  // namespace engine

namespace tonkerel {

class BackendClient;
class GameAudio;
class GameController;
class GameDataManager;
class GameResultController;
class LevelFetch;
class SongCatalogue;
class TextJump;
struct Song;

class MainMenuController : public engine::Component, public GameMenuLink {
public:
    static constexpr float kUnlockScreenOpenSeconds = 0.5f;

    struct Parts {
        // The main menu's panels; the game screen hides them while a song plays.
        std::vector<engine::GameObject*> menuPanels;
        engine::GameObject* gamePanel = nullptr;
        engine::GameObject* inGameOverlay = nullptr;
        engine::GameObject* unlockScreen = nullptr;
        engine::Text* scoreText = nullptr;
        engine::Text* highScoreText = nullptr;
        engine::Text* songLineText = nullptr;
        engine::Text* bestLineText = nullptr;
        engine::Text* ballCountText = nullptr;
        engine::Text* diamondCountText = nullptr;
        engine::Text* musicLabel = nullptr;
        engine::Text* soundLabel = nullptr;
        TextJump* scoreAnimator = nullptr;
        TextJump* ballAnimator = nullptr;
        TextJump* diamondAnimator = nullptr;
        // The two tabs over the song list: all songs, favourites.
        engine::Toggle* allSongsTab = nullptr;
        engine::Toggle* favouritesTab = nullptr;
        engine::GameObject* bannedNotice = nullptr;
        engine::GameObject* tutorialView = nullptr;
    };

    // The web addresses the menu opens; settings.
    struct Links {
        std::string developerPage = "https://tonkerel.example/games";
        std::string support = "mailto:support@tonkerel.example";
        std::string store = "https://tonkerel.example/store";
    };

    struct Services {
        GameController* game = nullptr;
        GameResultController* result = nullptr;
        GameAudio* audio = nullptr;
        GameDataManager* hub = nullptr;
        SongCatalogue* catalogue = nullptr;
        BackendClient* backend = nullptr;
        // Fetches the level of an opened song the device has none of; unset, that fails.
        LevelFetch* levels = nullptr;
    };

    static MainMenuController* instance() { return instance_; }

    void setParts(const Parts& parts) { parts_ = parts; }
    const Parts& parts() const { return parts_; }
    void setServices(const Services& services) { services_ = services; }

    // Scene hand-offs; unset ones are skipped.
    // Shows the song in the unlock screen's song cell.
    std::function<void(const Song&)> showSongInUnlockCell;
    std::function<void(const std::string&)> showToast;
    std::function<void()> quitApplication;
    // Redraws the song list as the menu comes back.
    std::function<void()> reloadSongList;
    // Fills the song list with a kind of list: 1 all songs, 2 favourites.
    std::function<void(int kind, bool resetPosition)> loadListSong;
    // How many ball skins the player owns (the shop knows).
    std::function<int()> ownedBallCount;
    // Opens a web address; false when it could not.
    std::function<bool(const std::string&)> openUrl;
    Links links;
    // Told of each song a play opens, as it opens, for reports.
    std::function<void(const std::string&)> onSongUnlocked;
    // Told of each screen as it opens ("menu", "game"), for reports.
    std::function<void(const char*)> onScreen;
    // Told when the unlock screen presents a song, for reports.
    std::function<void(const std::string&)> onUnlockShown;
    // Shows the banned notice at start for a ban stored by an earlier run; unset, the notice
    // panel is only made visible.
    std::function<void()> showBannedNotice;

    // The game screen's texts (what the play asks of the menu).
    void updateScore(int score, bool animate) override;
    void updateBottomInfo(const std::string& songName, const std::string& songId) override;
    void hideGamePanel() override;
    void showGameOver(const std::string& songName, int score, int stars, const std::string& songId,
                      float speed) override;
    void updateHighScore(int value, bool animate);

    // Screens.
    void showMainMenu();
    void hideMainMenu();
    void loadNewGame(const std::string& songId);
    void loadOldGame();
    // The result dialog's replay: the same song from its start.
    void replaySong();

    // The backend's answer to a score report, or null when there was none.
    void onRankReply(const nlohmann::json* data);

    // The unlock screen.
    void checkAndShowUnlockSong();
    void hideUnlockSongScreen();
    void playUnlockSong();
    const std::string& unlockSongId() const { return unlockSongId_; }
    void setUnlockSongId(std::string songId) { unlockSongId_ = std::move(songId); }
    const std::vector<std::string>& pendingUnlockSongIds() const { return pendingUnlockSongIds_; }
    bool isShowUnlockSongScreen() const;

    // The menu's buttons.
    void selectListSong(int kind);
    int currentListType() const { return currentListType_; }
    void updateNumberBall(int n, bool animate);
    void updateNumberDiamond(int n, bool animate);
    void toggleMusicSetting();
    void toggleSoundSetting();
    void showTutorial();
    void showLeaderBoard();
    void increaseSpeed();
    void OpenDevSite();
    void contactSupport();
    void openStore();

    void handleBackKey();
    void quitGame();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void presentUnlock(const Song& song);
    // Plays the presented song, if it is still `songId`.
    void startUnlockSong(const std::string& songId);
    void setVisible(engine::GameObject* object, bool visible) const;
    void showSwitchLabels();
    void showPurse();
    void open(const std::string& url, const char* what);

    static MainMenuController* instance_;

    Parts parts_;
    Services services_;
    std::string unlockSongId_;
    std::vector<std::string> pendingUnlockSongIds_;
    int currentListType_ = -1;
};

}  // namespace tonkerel
