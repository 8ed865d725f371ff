// The ranks screen: one board at a time, a song's score board or one of the two trophy boards
// (the world's, the player's country's). It opens on the song played last, asks the backend for
// the board's best rows and for the rows around the player, and shows "Loading..." until both
// have answered; the player's own row is marked. A device account, named by the device's
// identifier, shows as "Player " and the identifier's first digits. When the service does not
// answer (or answers an error) it says so, and an empty board says that too. A refresh asks
// again; an answer to an earlier question is dropped. Depends on BackendClient, SongCatalogue,
// GameDataManager and RankInfoRow.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "backend/leaderboard_entry.h"
#include "engine/core/component.h"
#include "protocol/wire.h"
#include "screens/menu_navigator.h"

namespace engine {
class GameObject;
class Text;
class Toggle;
}  // namespace engine

namespace tonkerel {

class BackendClient;
class GameDataManager;
class RankInfoRow;
class SongCatalogue;

class LeaderboardController : public engine::Component {
public:
    enum class Board { Song, World, Country };

    static constexpr int kTopCount = 8;
    // The player's row with one on either side.
    static constexpr int kAroundCount = 3;
    // Longer than the backend client waits for an answer: an answer the client drops as
    // malformed never calls back, and the screen must not wait for it forever.
    static constexpr float kAnswerWaitSeconds = 25.0f;
    static constexpr std::string_view kWorldBoard = protocol::kBoardTrophiesGlobal;
    static constexpr std::string_view kCountryBoard = protocol::kBoardTrophiesByCountry;

    static constexpr const char* kLoading = "Loading...";
    static constexpr const char* kUnreachable =
        "The online service cannot be reached. Check your connection and try again.";
    static constexpr const char* kEmptySongBoard =
        "No scores on this board yet. Play the song to be the first!";
    static constexpr const char* kEmptyTrophyBoard = "No trophies on this board yet.";
    static constexpr const char* kNotOnBoard = "You are not on this board yet";
    static constexpr const char* kOwnRowSuffix = " (you)";
    static constexpr const char* kWorldTitle = "World trophies";
    static constexpr const char* kCountryTitle = "Trophies in your country";
    // Shown while a sign-in is still under way, and when it answers.
    static constexpr const char* kSigningIn = "Signing in to the online ranks...";
    static constexpr const char* kSignedIn = "Signed in! Tap Ranks to see the boards";
    static constexpr const char* kSignInFailed = "The online service cannot be reached";

    struct Parts {
        // The board's name: the song's title, or the trophy board's.
        engine::Text* title = nullptr;
        // Loading, unreachable and empty boards; hidden while rows show.
        engine::Text* message = nullptr;
        std::vector<RankInfoRow*> topRows;
        // Its heading and rows, shown when the player is not among the top rows.
        engine::GameObject* aroundSection = nullptr;
        std::vector<RankInfoRow*> aroundRows;
        // Says the player is not on the board, in place of the rows around them.
        engine::Text* aroundNote = nullptr;
        // The song's arrows: shown on song boards only.
        engine::GameObject* songPicker = nullptr;
        // The three tabs, in the order of Board.
        std::array<engine::Toggle*, 3> tabs{};
    };

    struct Services {
        BackendClient* backend = nullptr;
        SongCatalogue* catalogue = nullptr;
        const GameDataManager* hub = nullptr;
    };

    void setParts(const Parts& parts) { parts_ = parts; }
    const Parts& parts() const { return parts_; }
    void setServices(const Services& services) { services_ = services; }
    // Opens and closes the screen with the menu's other screens, animated; without one it shows
    // and hides at once.
    void setNavigator(MenuNavigator* navigator) { navigator_ = navigator; }

    // Opens on the board of the song played last.
    void showLeaderboard();
    void hideLeaderboard();
    bool isShowLeaderboard() const;

    // A tab: a different board, asked for at once; the board already shown stays as it is.
    void selectBoard(Board board);
    // The song `step` places on in the song list (wrapping), on a song board.
    void stepSong(int step);
    void selectSong(const std::string& songId);
    // Asks for the shown board again.
    void refresh();

    Board board() const { return board_; }
    const std::string& songId() const { return songId_; }
    // The board's name as the backend knows it: the song's id, or a trophy board's code.
    std::string boardName() const;
    bool isLoading() const { return loading_; }

protected:
    void update() override;

private:
    struct Answer {
        bool arrived = false;
        bool failed = false;
        std::vector<LeaderboardEntry> entries;
    };

    void ask();
    void take(Answer& answer, const std::vector<LeaderboardEntry>* entries);
    void showAnswers();
    void showMessage(const char* text);
    void showTitle();
    void showTabs();
    void fill(RankInfoRow& row, const LeaderboardEntry& entry, const std::string& me);
    void hideRows();

    engine::Handle<MenuNavigator> navigator_;
    Parts parts_;
    Services services_;
    Board board_ = Board::Song;
    std::string songId_;
    // Counts the questions, so a late answer to an earlier one is dropped.
    int asked_ = 0;
    bool loading_ = false;
    float waited_ = 0.0f;
    Answer top_;
    Answer around_;
};

}  // namespace tonkerel
