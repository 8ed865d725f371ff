// The ranks screen's logic against a backend whose answers the test gives: the boards it asks
// for, the rows it shows and marks, the messages of a board that is loading, empty or out of
// reach, and answers that come too late to count.
#include "screens/leaderboard_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/backend_client.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"
#include "screens/rank_info_row.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::LeaderboardController;
using tonkerel::LeaderboardEntry;
using Board = LeaderboardController::Board;
using Entries = std::vector<LeaderboardEntry>;

// Keeps every board question until the test answers it.
class FakeBoards : public tonkerel::BackendClient {
public:
    struct Question {
        std::string board;
        int entryCount;
        bool around;
        LeaderboardCallback reply;
    };
    void sendHighScore(const std::string&, int, int, ScoreCallback) override {}
    void RQGetNewSongData(const std::string&, DoneCallback) override {}
    void signIn(DoneCallback onDone) override { onDone(true); }
    void leaderboardTop(const std::string& board, int count, LeaderboardCallback onDone) override {
        questions.push_back({board, count, false, std::move(onDone)});
    }
    void leaderboardAroundMe(const std::string& board, int count,
                             LeaderboardCallback onDone) override {
        questions.push_back({board, count, true, std::move(onDone)});
    }
    std::string signedInUserId() const override { return me; }

    // Answers question `index` (from the end when negative); null is an error.
    void reply(int index, const std::optional<Entries>& entries) {
        Question& question = questions[static_cast<std::size_t>(
            index < 0 ? static_cast<int>(questions.size()) + index : index)];
        question.reply(entries ? &*entries : nullptr);
    }
    // Answers the last pair of questions: the top, then the rows around the player.
    void replyBoth(const std::optional<Entries>& top, const std::optional<Entries>& around) {
        reply(-2, top);
        reply(-1, around);
    }

    std::vector<Question> questions;
    std::string me = "7";
};

// Players "1", "2"... at ranks from `first`, scores falling by 1,000 from 20,500.
Entries ranked(int first, int count, const std::string& country = "") {
    Entries entries;
    for (int rank = first; rank < first + count; ++rank) {
        entries.push_back({std::to_string(rank), "Name " + std::to_string(rank), rank,
                           20500 - 1000 * rank, country});
    }
    return entries;
}

// Four songs s0 to s3, the last played s1, and a screen of bare rows and texts.
class LeaderboardControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test.writeContent("song_table.json", R"({"songs": [{"id": "s0", "songName": "Song 0"},
                                                      {"id": "s1", "songName": "Song 1"},
                                                      {"id": "s2", "songName": "Song 2"},
                                                      {"id": "s3", "songName": "Song 3"}]})");
        songData = tonkerel::SongData::load(test.engine().resources());
        engine::GameObject& hubObject = test.scene().createObject("GameDataManager");
        hub = hubObject.addComponent<tonkerel::GameDataManager>();
        hub->setDefaultSongId("s0");
        hub->setLastSongID("s1");
        catalogue.emplace(*hub, &songData);

        engine::GameObject& root = test.scene().createObject("Ranks");
        engine::RectTransform::ensure(root);
        LeaderboardController::Parts parts;
        parts.title = &text(root, "Title");
        parts.message = &text(root, "Message");
        for (int i = 0; i < LeaderboardController::kTopCount; ++i)
            parts.topRows.push_back(&row(root));
        parts.aroundSection = &test.scene().createObject("Around", &root);
        engine::RectTransform::ensure(*parts.aroundSection);
        for (int i = 0; i < LeaderboardController::kAroundCount; ++i)
            parts.aroundRows.push_back(&row(*parts.aroundSection));
        parts.aroundNote = &text(*parts.aroundSection, "Note");
        parts.songPicker = &test.scene().createObject("Picker", &root);
        auto* group = root.addComponent<engine::ToggleGroup>();
        for (engine::Toggle*& tab : parts.tabs) {
            tab = test.scene().createObject("Tab", &root).addComponent<engine::Toggle>();
            tab->setGroup(group);
        }
        root.setActive(false);
        ranks = root.addComponent<LeaderboardController>();
        ranks->setParts(parts);
        ranks->setServices({&boards, &*catalogue, hub});
    }

    engine::Text& text(engine::GameObject& parent, const char* name) {
        engine::GameObject& object = test.scene().createObject(name, &parent);
        engine::RectTransform::ensure(object);
        return *object.addComponent<engine::Text>();
    }
    tonkerel::RankInfoRow& row(engine::GameObject& parent) {
        engine::GameObject& slot = test.scene().createObject("Slot", &parent);
        engine::RectTransform::ensure(slot);
        return tonkerel::RankInfoRow::build(slot);
    }
    const LeaderboardController::Parts& parts() const { return ranks->parts(); }
    // The message shown, or "" when rows show instead.
    std::string message() const {
        return parts().message->gameObject().activeInHierarchy() ? parts().message->text() : "";
    }
    static bool shown(const tonkerel::RankInfoRow* row) {
        return row->gameObject().activeInHierarchy();
    }
    int shownRows(const std::vector<tonkerel::RankInfoRow*>& rows) const {
        int count = 0;
        for (const tonkerel::RankInfoRow* row : rows)
            count += shown(row) ? 1 : 0;
        return count;
    }
    bool aroundShown() const { return parts().aroundSection->activeInHierarchy(); }
    int tabOn() const {
        for (std::size_t i = 0; i < parts().tabs.size(); ++i)
            if (parts().tabs[i]->isOn()) return static_cast<int>(i);
        return -1;
    }

    testsupport::TestEngine test;
    tonkerel::SongData songData;
    tonkerel::GameDataManager* hub = nullptr;
    std::optional<tonkerel::SongCatalogue> catalogue;
    FakeBoards boards;
    LeaderboardController* ranks = nullptr;
};

TEST_F(LeaderboardControllerTest, ItOpensOnTheLastSongAndShowsTheTopAndThePlayersOwnRows) {
    ranks->showLeaderboard();
    EXPECT_TRUE(ranks->isShowLeaderboard());
    ASSERT_EQ(boards.questions.size(), 2u);
    EXPECT_EQ(boards.questions[0].board, "s1");
    EXPECT_FALSE(boards.questions[0].around);
    EXPECT_EQ(boards.questions[0].entryCount, LeaderboardController::kTopCount);
    EXPECT_EQ(boards.questions[1].board, "s1");
    EXPECT_TRUE(boards.questions[1].around);
    EXPECT_EQ(boards.questions[1].entryCount, LeaderboardController::kAroundCount);
    EXPECT_EQ(message(), LeaderboardController::kLoading);
    EXPECT_EQ(parts().title->text(), "Song 1");
    EXPECT_EQ(tabOn(), 0);
    EXPECT_TRUE(parts().songPicker->activeInHierarchy());

    // The top answers first; nothing shows until the rows around the player are in too.
    boards.me = "12";
    boards.reply(0, ranked(1, 8));
    EXPECT_EQ(message(), LeaderboardController::kLoading);
    boards.reply(1, ranked(11, 3));
    EXPECT_FALSE(ranks->isLoading());
    EXPECT_EQ(message(), "");
    EXPECT_EQ(shownRows(parts().topRows), 8);
    const tonkerel::RankInfoRow::Parts& first = parts().topRows[0]->parts();
    EXPECT_EQ(first.name->text(), "Name 1");
    EXPECT_EQ(first.first->text(), "1");
    EXPECT_EQ(first.second->text(), "19,500") << "scores group their thousands";
    ASSERT_TRUE(aroundShown());
    EXPECT_FALSE(parts().aroundNote->gameObject().activeInHierarchy());
    EXPECT_EQ(shownRows(parts().aroundRows), 3);
    EXPECT_EQ(parts().aroundRows[1]->parts().first->text(), "12");
    EXPECT_EQ(parts().aroundRows[1]->parts().name->text(), "Name 12 (you)");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(parts().aroundRows[i]->isHighlighted(), i == 1) << i;
    for (const tonkerel::RankInfoRow* row : parts().topRows)
        EXPECT_FALSE(row->isHighlighted());

    // Among the top, the player's row is marked there and the section under it stays away;
    // a board shorter than the list shows only its rows.
    boards.me = "2";
    ranks->refresh();
    boards.replyBoth(ranked(1, 3), ranked(1, 3));
    EXPECT_EQ(shownRows(parts().topRows), 3);
    EXPECT_TRUE(parts().topRows[1]->isHighlighted());
    EXPECT_FALSE(parts().topRows[0]->isHighlighted());
    EXPECT_FALSE(aroundShown());

    // Just under the top, the rows it shares with the top are not shown twice.
    boards.me = "9";
    ranks->refresh();
    boards.replyBoth(ranked(1, 8), ranked(8, 3));
    EXPECT_EQ(shownRows(parts().aroundRows), 2);
    EXPECT_EQ(parts().aroundRows[0]->parts().first->text(), "9");
    EXPECT_TRUE(parts().aroundRows[0]->isHighlighted());

    // Not on the board at all: the section says so.
    boards.me = "99";
    ranks->refresh();
    boards.replyBoth(ranked(1, 8), Entries{});
    ASSERT_TRUE(aroundShown());
    EXPECT_EQ(shownRows(parts().aroundRows), 0);
    EXPECT_TRUE(parts().aroundNote->gameObject().activeInHierarchy());
    EXPECT_EQ(parts().aroundNote->text(), LeaderboardController::kNotOnBoard);

    // A device account is named by its identifier; a nameless one by its id.
    Entries named = ranked(1, 3);
    named[0].userName = "0a33bf50bf8bc1d8d85c1198c529168d";
    named[1].userName = "";
    ranks->refresh();
    boards.replyBoth(named, Entries{});
    EXPECT_EQ(parts().topRows[0]->parts().name->text(), "Player 0a33bf");
    EXPECT_EQ(parts().topRows[1]->parts().name->text(), "Player 2");
    EXPECT_EQ(parts().topRows[2]->parts().name->text(), "Name 3");
}

TEST_F(LeaderboardControllerTest, ARefreshAsksAgainAndAnAnswerToAnEarlierQuestionIsDropped) {
    ranks->showLeaderboard();
    ranks->refresh();
    ASSERT_EQ(boards.questions.size(), 4u);
    EXPECT_EQ(boards.questions[2].board, "s1");
    EXPECT_EQ(boards.questions[3].board, "s1");
    boards.reply(0, ranked(1, 8));
    boards.reply(1, std::nullopt);
    EXPECT_TRUE(ranks->isLoading()) << "the first question was asked again";
    EXPECT_EQ(message(), LeaderboardController::kLoading);
    boards.replyBoth(ranked(1, 2), ranked(1, 2));
    EXPECT_EQ(shownRows(parts().topRows), 2);

    // A screen closed while its board is on the way ignores the answer, and opens asking
    // afresh.
    ranks->refresh();
    ranks->hideLeaderboard();
    boards.replyBoth(std::nullopt, std::nullopt);
    ranks->showLeaderboard();
    EXPECT_EQ(boards.questions.size(), 8u);
    EXPECT_EQ(message(), LeaderboardController::kLoading);
}

TEST_F(LeaderboardControllerTest, TheTabsSwitchToTheTrophyBoardsAndTheArrowsStepThroughTheSongs) {
    ranks->showLeaderboard();
    ranks->selectBoard(Board::World);
    EXPECT_EQ(boards.questions.back().board, LeaderboardController::kWorldBoard);
    EXPECT_EQ(boards.questions.size(), 4u);
    EXPECT_EQ(parts().title->text(), LeaderboardController::kWorldTitle);
    EXPECT_FALSE(parts().songPicker->activeInHierarchy());
    ranks->selectBoard(Board::World);
    EXPECT_EQ(boards.questions.size(), 4u) << "the board shown is not asked for again";
    boards.replyBoth(ranked(1, 2), ranked(1, 2));
    EXPECT_EQ(parts().topRows[0]->parts().second->text(), "19,500");

    ranks->selectBoard(Board::Country);
    EXPECT_EQ(tabOn(), 2);
    ASSERT_EQ(boards.questions.size(), 6u);
    EXPECT_EQ(boards.questions[4].board, LeaderboardController::kCountryBoard);
    EXPECT_EQ(boards.questions[5].board, LeaderboardController::kCountryBoard);
    boards.replyBoth(ranked(1, 2, "FR"), ranked(1, 2, "FR"));
    EXPECT_EQ(parts().title->text(), "Trophies in FR");

    // The arrows go back to the song boards; the list wraps round at both ends.
    ranks->stepSong(1);
    EXPECT_EQ(boards.questions.size(), 6u) << "no arrows on a trophy board";
    ranks->selectBoard(Board::Song);
    EXPECT_EQ(tabOn(), 0);
    EXPECT_EQ(boards.questions.back().board, "s1");
    const std::pair<int, const char*> steps[] = {{1, "s2"}, {1, "s3"}, {1, "s0"}, {-1, "s3"}};
    for (const auto& [step, song] : steps) {
        ranks->stepSong(step);
        EXPECT_EQ(boards.questions.back().board, song);
        EXPECT_EQ(ranks->songId(), song);
    }
    EXPECT_EQ(parts().title->text(), "Song 3");
    // Opened again, it starts on the last song played.
    ranks->hideLeaderboard();
    ranks->selectBoard(Board::World);
    ranks->showLeaderboard();
    EXPECT_EQ(tabOn(), 0);
    EXPECT_EQ(boards.questions.back().board, "s1");
}

TEST_F(LeaderboardControllerTest,
       AnErrorOrNoAnswerSaysTheServiceIsOutOfReachAndAnEmptyBoardSaysSo) {
    struct Case {
        const char* what;
        Board board;
        std::optional<Entries> top;
        std::optional<Entries> around;
        const char* expected;
    };
    const Case cases[] = {
        {"the top fails", Board::Song, std::nullopt, ranked(1, 3),
         LeaderboardController::kUnreachable},
        {"the rows around fail", Board::Song, ranked(1, 3), std::nullopt,
         LeaderboardController::kUnreachable},
        {"an empty song board", Board::Song, Entries{}, Entries{},
         LeaderboardController::kEmptySongBoard},
        {"an empty trophy board", Board::Country, Entries{}, Entries{},
         LeaderboardController::kEmptyTrophyBoard},
    };
    ranks->showLeaderboard();
    for (const Case& c : cases) {
        ranks->selectBoard(c.board);
        ranks->refresh();
        boards.replyBoth(c.top, c.around);
        EXPECT_EQ(message(), c.expected) << c.what;
        EXPECT_EQ(shownRows(parts().topRows), 0) << c.what;
        EXPECT_FALSE(aroundShown()) << c.what;
    }

    // An answer that never comes gives up after a while; a late one is dropped.
    ranks->selectBoard(Board::Song);
    ranks->refresh();
    const int waits = static_cast<int>(LeaderboardController::kAnswerWaitSeconds) + 1;
    for (int i = 0; i < waits; ++i)
        test.frame(1.0f);
    EXPECT_FALSE(ranks->isLoading());
    EXPECT_EQ(message(), LeaderboardController::kUnreachable);
    boards.replyBoth(ranked(1, 3), ranked(1, 3));
    EXPECT_EQ(shownRows(parts().topRows), 0);

    // Without a client the board cannot be reached either.
    ranks->setServices({nullptr, &*catalogue, hub});
    ranks->refresh();
    EXPECT_EQ(message(), LeaderboardController::kUnreachable);
}

}  // namespace
