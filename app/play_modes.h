// The ways to play a song besides the plain play, and the pause of any play: practice from a
// section at a share of its speed (with its summary at the end), watching the song's best play,
// exporting and importing replays, and the pause panel's Restart and Menu. The song menu of a
// row leads here; so do the back key during a play (it pauses, and on the pause panel it
// resumes) and --import-replay. Depends on GameController, MainMenuController, the catalogue,
// the replay store, recorder and player, and the three panels.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/replay_store.h"
#include "engine/core/component.h"
#include "gameplay/game_controller.h"

namespace tonkerel {

class GameDataManager;
class MainMenuController;
class PausePanel;
class PlayRecorder;
class PracticeSummary;
class ReplayPlayer;
class SongCatalogue;
class SongFileLookup;
class SongPlayMenu;

class PlayModes : public engine::Component {
public:
    static constexpr const char* kOtherLevelToast =
        "This replay is of another version of the song's level";
    static constexpr const char* kNoBestToast = "No best play of this song is kept yet";
    static constexpr const char* kReplaySavedToast = "Replay saved to ";
    static constexpr const char* kImportedToast = "Replay imported";
    static constexpr const char* kCannotImportToast = "Cannot import the replay: ";

    struct Parts {
        GameController* game = nullptr;
        MainMenuController* menu = nullptr;
        GameDataManager* hub = nullptr;
        SongCatalogue* catalogue = nullptr;
        const SongFileLookup* files = nullptr;
        PausePanel* pause = nullptr;
        PracticeSummary* summary = nullptr;
        SongPlayMenu* songMenu = nullptr;
        PlayRecorder* recorder = nullptr;
        ReplayPlayer* player = nullptr;
        std::function<void(const std::string&)> showToast;
        // The unlocked song whose row has the keyboard's focus; "" when none.
        std::function<std::string()> focusedSong;
    };

    // The store lives in `replays` (the data folder's "Replays").
    void setup(const Parts& parts, const std::filesystem::path& replays);
    ReplayStore& store() { return *store_; }

    // Opens the song's menu over the list.
    void openSongMenu(const std::string& songId);
    void practice(const std::string& songId, float speedFactor, int section);
    // Watches the song's kept best play; false (with a toast) when there is none or it is of
    // another version of the level.
    bool watchBest(const std::string& songId);
    bool watch(const ReplayFile& replay);
    std::optional<std::filesystem::path> exportBest(const std::string& songId);
    // Reads a replay file, keeps it when it beats the song's kept play, and watches it.
    bool importReplay(const std::filesystem::path& path);
    // A watched play has run to its end since the last watch began.
    bool watchedToTheEnd() const { return watchedToTheEnd_; }
    // The pause panel's and the summary's Restart / Again, and Menu.
    void restart();
    void toMenu();
    // The end of a watched play: back to the menu.
    void endWatching();
    // The back key during a play pauses it, on the pause panel resumes, and closes the song menu
    // and the practice summary; false when it is none of these.
    bool handleBackKey();

protected:
    void update() override;

private:
    // The hash of the song's level as this device has it; 0 when it has none.
    std::uint64_t levelFingerprint(const std::string& songId) const;
    void toast(const std::string& text) const;

    Parts parts_;
    std::optional<ReplayStore> store_;
    PracticeRun lastPractice_;
    bool watchedToTheEnd_ = false;
};

}  // namespace tonkerel
