#include "screens/leaderboard_controller.h"

#include <algorithm>
#include <optional>

#include "backend/backend_client.h"
#include "backend/device_identifier.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "framework/text_format.h"
#include "progress/game_data_manager.h"
#include "progress/song.h"
#include "progress/song_catalogue.h"
#include "screens/rank_info_row.h"

namespace tonkerel {
namespace {

void setShown(engine::GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

// A device account is named by the device's identifier; a few of its digits tell players apart.
constexpr std::size_t kShownIdentifierDigits = 6;

std::string nameOf(const LeaderboardEntry& entry, bool mine) {
    std::string name;
    if (entry.userName.empty()) {
        name = "Player " + entry.userId;
    } else if (DeviceIdentifier::isWellFormed(entry.userName)) {
        name = "Player " + entry.userName.substr(0, kShownIdentifierDigits);
    } else {
        name = entry.userName;
    }
    return mine ? name + LeaderboardController::kOwnRowSuffix : name;
}

bool holds(const std::vector<LeaderboardEntry>& entries, const std::string& userId) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LeaderboardEntry& entry) { return entry.userId == userId; });
}

}  // namespace

void LeaderboardController::showLeaderboard() {
    MenuNavigator::openScreen(navigator_.get(), gameObject());
    board_ = Board::Song;
    songId_ = services_.hub ? services_.hub->getLastSongID() : std::string();
    if (songId_.empty() && services_.catalogue) {
        const std::vector<Song>& songs = services_.catalogue->listSongsFromData();
        if (!songs.empty()) songId_ = songs.front().id;
    }
    showTabs();
    refresh();
}

void LeaderboardController::hideLeaderboard() {
    // Whatever is still on its way belongs to a screen no one looks at.
    ++asked_;
    loading_ = false;
    MenuNavigator::closeScreen(navigator_.get(), gameObject());
}

// A screen on its way out is closed already.
bool LeaderboardController::isShowLeaderboard() const {
    return MenuNavigator::screenShown(navigator_.get(), gameObject());
}

void LeaderboardController::selectBoard(Board board) {
    if (board == board_) return;
    board_ = board;
    showTabs();
    refresh();
}

void LeaderboardController::stepSong(int step) {
    if (board_ != Board::Song || !services_.catalogue) return;
    const std::vector<Song>& songs = services_.catalogue->listSongsFromData();
    if (songs.empty()) return;
    const auto found = std::find_if(songs.begin(), songs.end(),
                                    [&](const Song& song) { return song.id == songId_; });
    const int count = static_cast<int>(songs.size());
    const int at = found == songs.end() ? 0 : static_cast<int>(found - songs.begin());
    selectSong(songs[static_cast<std::size_t>(((at + step) % count + count) % count)].id);
}

void LeaderboardController::selectSong(const std::string& songId) {
    songId_ = songId;
    board_ = Board::Song;
    showTabs();
    refresh();
}

std::string LeaderboardController::boardName() const {
    switch (board_) {
        case Board::World:
            return std::string(kWorldBoard);
        case Board::Country:
            return std::string(kCountryBoard);
        case Board::Song:
            break;
    }
    return songId_;
}

void LeaderboardController::refresh() {
    top_ = {};
    around_ = {};
    showTitle();
    hideRows();
    showMessage(kLoading);
    loading_ = true;
    waited_ = 0.0f;
    ask();
}

void LeaderboardController::ask() {
    const int question = ++asked_;
    BackendClient* backend = services_.backend;
    if (!backend || boardName().empty()) {
        top_.arrived = around_.arrived = true;
        top_.failed = true;
        showAnswers();
        return;
    }
    engine::Handle<LeaderboardController> self(this);
    // Both may answer before the call returns (an offline client does).
    auto answerTo = [self, question](Answer LeaderboardController::*answer) {
        return [self, question, answer](const std::vector<LeaderboardEntry>* entries) {
            LeaderboardController* screen = self.get();
            if (!screen || screen->asked_ != question) return;
            screen->take(screen->*answer, entries);
        };
    };
    const std::string board = boardName();
    backend->leaderboardTop(board, kTopCount, answerTo(&LeaderboardController::top_));
    backend->leaderboardAroundMe(board, kAroundCount, answerTo(&LeaderboardController::around_));
}

void LeaderboardController::take(Answer& answer, const std::vector<LeaderboardEntry>* entries) {
    if (answer.arrived) return;
    answer.arrived = true;
    answer.failed = entries == nullptr;
    if (entries) answer.entries = *entries;
    if (top_.arrived && around_.arrived) showAnswers();
}

void LeaderboardController::update() {
    if (!loading_) return;
    waited_ += engine().time().unscaledDeltaTime();
    if (waited_ < kAnswerWaitSeconds) return;
    engine::Log::warning("The leaderboard " + boardName() + " did not answer in time");
    // Answers that come later are for a question given up on.
    ++asked_;
    if (!top_.arrived) top_ = {true, true, {}};
    if (!around_.arrived) around_ = {true, true, {}};
    showAnswers();
}

void LeaderboardController::showAnswers() {
    loading_ = false;
    hideRows();
    if (top_.failed || around_.failed) {
        showMessage(kUnreachable);
        return;
    }
    showTitle();
    if (top_.entries.empty()) {
        showMessage(board_ == Board::Song ? kEmptySongBoard : kEmptyTrophyBoard);
        return;
    }
    showMessage(nullptr);
    const std::string me = services_.backend ? services_.backend->signedInUserId() : std::string();
    const std::size_t shownTop = std::min(top_.entries.size(), parts_.topRows.size());
    for (std::size_t i = 0; i < shownTop; ++i)
        fill(*parts_.topRows[i], top_.entries[i], me);
    const std::vector<LeaderboardEntry> top(top_.entries.begin(),
                                            top_.entries.begin() + static_cast<long>(shownTop));
    // Among the top rows the player's own is marked there; the section would repeat it.
    if (!me.empty() && holds(top, me)) return;
    setShown(parts_.aroundSection, true);
    std::size_t row = 0;
    for (const LeaderboardEntry& entry : around_.entries) {
        if (row == parts_.aroundRows.size()) break;
        if (holds(top, entry.userId)) continue;
        fill(*parts_.aroundRows[row++], entry, me);
    }
    if (parts_.aroundNote) {
        const bool onBoard = !me.empty() && holds(around_.entries, me);
        parts_.aroundNote->gameObject().setActive(!onBoard);
        parts_.aroundNote->setText(kNotOnBoard);
    }
}

void LeaderboardController::fill(RankInfoRow& row, const LeaderboardEntry& entry,
                                 const std::string& me) {
    const bool mine = !me.empty() && entry.userId == me;
    row.setPlayerRankTexts(nameOf(entry, mine), TextFormat::ThousandsText(entry.rank),
                           TextFormat::ThousandsText(static_cast<double>(entry.score)));
    row.setHighlighted(mine);
    row.setVisible(true);
}

void LeaderboardController::hideRows() {
    for (RankInfoRow* row : parts_.topRows)
        if (row) row->setVisible(false);
    for (RankInfoRow* row : parts_.aroundRows)
        if (row) row->setVisible(false);
    setShown(parts_.aroundSection, false);
}

void LeaderboardController::showMessage(const char* text) {
    if (!parts_.message) return;
    parts_.message->gameObject().setActive(text != nullptr);
    if (text) parts_.message->setText(text);
}

void LeaderboardController::showTitle() {
    setShown(parts_.songPicker, board_ == Board::Song);
    if (!parts_.title) return;
    if (board_ == Board::World) {
        parts_.title->setText(kWorldTitle);
    } else if (board_ == Board::Country) {
        // The rows carry the country the board is of.
        const std::string& country =
            top_.entries.empty() ? std::string() : top_.entries.front().country;
        parts_.title->setText(country.empty() ? std::string(kCountryTitle)
                                              : "Trophies in " + country);
    } else {
        std::optional<Song> song =
            services_.catalogue ? services_.catalogue->getSongByID(songId_) : std::nullopt;
        parts_.title->setText(song ? song->songName : songId_);
    }
}

void LeaderboardController::showTabs() {
    const auto shown = static_cast<std::size_t>(board_);
    for (std::size_t i = 0; i < parts_.tabs.size(); ++i) {
        // Off without telling: the group's listeners would only ask for this board again.
        if (parts_.tabs[i]) parts_.tabs[i]->setIsOn(i == shown, false);
    }
}

}  // namespace tonkerel
