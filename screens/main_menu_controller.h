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
}  // namespace engine

namespace tonkerel {

class BackendClient;
class GameAudio;
class GameController;
class GameDataManager;
class GameResultController;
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
        TextJump* scoreAnimator = nullptr;
    };

    struct Services {
        GameController* game = nullptr;
        GameResultController* result = nullptr;
        GameAudio* audio = nullptr;
        GameDataManager* hub = nullptr;
        SongCatalogue* catalogue = nullptr;
        BackendClient* backend = nullptr;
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
    // Told of each song a play opens, as it opens, for reports.
    std::function<void(const std::string&)> onSongUnlocked;
    // Told when the unlock screen presents a song, for reports.
    std::function<void(const std::string&)> onUnlockShown;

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

    void handleBackKey();
    void quitGame();

protected:
    void awake() override;
    void onDestroy() override;

private:
    void presentUnlock(const Song& song);
    void startUnlockSong();
    void setVisible(engine::GameObject* object, bool visible) const;

    static MainMenuController* instance_;

    Parts parts_;
    Services services_;
    std::string unlockSongId_;
    std::vector<std::string> pendingUnlockSongIds_;
    std::string lastSongId_;
};

}  // namespace tonkerel
