// The song list: the notice row and the numbering around it, the scroll to the frontier, the
// new-songs announcement, the favourites, the delayed and narrowing search and what it does with
// odd text, the position kept across a play, unlock-all and the scroll bar.
#include "screens/song_list_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "engine/ui/input_field.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"
#include "screens/song_cell_view.h"
#include "tests/engine/ui_test_support.h"

namespace {

using tonkerel::GameDataManager;
using tonkerel::SongCellView;
using tonkerel::SongListController;
using Ids = std::vector<std::string>;

constexpr const char* kNotice = SongListController::kNoticeId;

struct Entry {
    std::string id;
    std::string name;
    std::string singer;
};

std::vector<Entry> numberedSongs(int count) {
    std::vector<Entry> songs;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        songs.push_back({"s" + n, "Song " + n, "Singer " + n});
    }
    return songs;
}

std::string songTable(const std::vector<Entry>& songs) {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& song : songs)
        list.push_back({{"id", song.id}, {"songName", song.name}, {"singer", song.singer}});
    return nlohmann::json{{"songs", list}}.dump();
}

// A panel like the menu's: the list (900 units tall, one list unit per canvas unit), the
// search field, the two search switches and a scroll bar, with the controller on the panel.
class SongListTest : public uitest::UiTest {
protected:
    explicit SongListTest(const std::vector<Entry>& songs = numberedSongs(8))
        : data(tonkerel::SongData::fromJsonText(songTable(songs))) {
        engine::GameObject& view = place("SongList", panel, {0, 100, 640, 900});
        view.addComponent<engine::UiImage>()->color = {0, 0, 0, 0};
        scroll = view.addComponent<engine::ScrollView>();
        scroll->setContent(&engine::RectTransform::ensure(scene.createObject("Content", &view)));
        list = view.addComponent<engine::RecyclingListView>();

        engine::GameObject& fieldObject = place("Search", panel, {0, 1020, 400, 60});
        field = fieldObject.addComponent<engine::InputField>();
        field->setTextComponent(
            place("Text", fieldObject, {0, 0, 400, 60}).addComponent<engine::Text>());
        byName = place("ByName", panel, {420, 1020, 100, 60}).addComponent<engine::Toggle>();
        bySinger = place("BySinger", panel, {530, 1020, 100, 60}).addComponent<engine::Toggle>();
        byName->setIsOnWithoutNotify(true);
        bySinger->setIsOnWithoutNotify(true);
        slider = place("ScrollBar", panel, {620, 100, 20, 900}).addComponent<engine::Slider>();
        slider->setDirection(engine::SliderDirection::BottomToTop);

        controller = panel.addComponent<SongListController>();
        controller->setServices(
            {&catalogue, hub, &data, [this](const std::string& text) { toasts.push_back(text); }});
        SongListController::Parts parts{list, field, byName, bySinger, slider, {}, {}};
        controller->setParts(parts);
        frame();
    }

    Ids shownIds() const {
        Ids ids;
        for (const tonkerel::Song& song : controller->displayedSongs())
            ids.push_back(song.id);
        return ids;
    }
    SongCellView* row(int index) const {
        engine::GameObject* cell = list->cellAt(index);
        return cell ? cell->getComponent<SongCellView>() : nullptr;
    }
    void unlock(int first, int last, int stars = 0) {
        for (int i = first; i <= last; ++i) {
            hub->setSongStatus('s' + std::to_string(i), 1);
            hub->saveHighScoreStar('s' + std::to_string(i), stars);
        }
    }
    void newSongsArrived() { test.engine().preferences().setInt("recent_add_new_songs", 1); }
    bool newSongsFlagSet() { return test.engine().preferences().hasKey("recent_add_new_songs"); }
    void waitSeconds(float seconds) { frames(static_cast<int>(seconds * 60.0f) + 1); }

    GameDataManager* hub = scene.createObject("Hub").addComponent<GameDataManager>();
    tonkerel::SongData data;
    tonkerel::SongCatalogue catalogue{*hub, &data};
    engine::GameObject& panel = place("Panel", canvasObject, {0, 0, 640, 1138});
    engine::ScrollView* scroll = nullptr;
    engine::RecyclingListView* list = nullptr;
    engine::InputField* field = nullptr;
    engine::Toggle* byName = nullptr;
    engine::Toggle* bySinger = nullptr;
    engine::Slider* slider = nullptr;
    SongListController* controller = nullptr;
    std::vector<std::string> toasts;
};

TEST_F(SongListTest, TheNoticeStandsAtTheFrontierAndTheNumbersSkipIt) {
    unlock(0, 0);
    controller->loadListSong(SongListController::kAllSongs, false);
    frame();

    EXPECT_EQ(shownIds(), (Ids{"s0", kNotice, "s1", "s2", "s3", "s4", "s5", "s6", "s7"}));
    EXPECT_EQ(controller->noticeIndex(), 1);
    EXPECT_EQ(list->numberOfCells(), 9);
    EXPECT_EQ(controller->getCellViewSize(0), 276.0f);
    EXPECT_EQ(controller->getCellViewSize(1), 200.0f);
    EXPECT_EQ(controller->getCellViewSize(2), 276.0f);
    EXPECT_EQ(list->rowOffset(3) - list->rowOffset(2), 276.0f);
    EXPECT_EQ(list->rowOffset(2) - list->rowOffset(1), 200.0f);

    EXPECT_EQ(list->cellAt(1)->getComponent<SongCellView>(), nullptr) << "the notice template";
    EXPECT_EQ(row(0)->parts().number->text(), "1");
    EXPECT_TRUE(row(0)->unlocked());
    ASSERT_NE(row(2), nullptr);
    EXPECT_EQ(row(2)->songId(), "s1");
    EXPECT_EQ(row(2)->parts().number->text(), "2");
    EXPECT_FALSE(row(2)->unlocked());
    EXPECT_EQ(controller->rowNumber(8), 8) << "the last of eight songs";
}

// Each case prepares the store; the notice goes before the first song that meets all four
// conditions: fewer than 3 ads, at most 1 star, locked, and the song before at most 1 star.
TEST_F(SongListTest, TheNoticeSkipsSongsAlmostWithinReach) {
    struct Case {
        const char* what;
        std::function<void(GameDataManager&)> prepare;
        int noticeAt;
    };
    const std::vector<Case> cases = {
        {"the song before the first locked one has 2 stars",
         [](GameDataManager& hub) {
             hub.setSongStatus("s0", 1);
             hub.saveHighScoreStar("s0", 2);
         },
         2},
        {"the first locked song has 3 ads watched",
         [](GameDataManager& hub) {
             hub.setSongStatus("s0", 1);
             hub.setNumberAdsOfSong("s1", 3);
         },
         2},
        {"the first locked song has 2 stars of its own",
         [](GameDataManager& hub) {
             hub.setSongStatus("s0", 1);
             hub.saveHighScoreStar("s1", 2);
         },
         3},
        {"two locked songs out of reach in a row",
         [](GameDataManager& hub) {
             for (const char* id : {"s0", "s1", "s2"})
                 hub.setSongStatus(id, 1);
         },
         3},
        {"every song is open",
         [](GameDataManager& hub) {
             for (int i = 0; i < 8; ++i)
                 hub.setSongStatus('s' + std::to_string(i), 1);
         },
         SongListController::kNoNotice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test.engine().preferences().deleteAll();
        c.prepare(*hub);
        controller->loadListSong(SongListController::kAllSongs, false);
        EXPECT_EQ(controller->noticeIndex(), c.noticeAt);
        const bool hasNotice = c.noticeAt != SongListController::kNoNotice;
        EXPECT_EQ(controller->displayedSongs().size(), hasNotice ? 9u : 8u);
        if (hasNotice) {
            EXPECT_EQ(shownIds()[static_cast<std::size_t>(c.noticeAt)], kNotice);
            EXPECT_EQ(controller->rowNumber(c.noticeAt + 1), c.noticeAt + 1);
        }
        EXPECT_EQ(controller->rowNumber(c.noticeAt - 1), c.noticeAt);
    }
}

class LongSongListTest : public SongListTest {
protected:
    LongSongListTest() : SongListTest(numberedSongs(30)) {}
};

TEST_F(LongSongListTest, TheAllSongsListGlidesToTheFrontier) {
    unlock(0, 9, 2);
    ASSERT_EQ(catalogue.getFirstSongLock(), 9);
    controller->loadListSong(SongListController::kAllSongs, true);
    frame();
    EXPECT_EQ(list->firstVisibleRow(), 0) << "the list glides there, it does not jump";
    EXPECT_TRUE(list->isJumping());
    // The menu shows itself at start-up too; a list never hidden keeps on gliding.
    controller->reloadData();
    waitSeconds(SongListController::kScrollSeconds);
    EXPECT_FALSE(list->isJumping());
    EXPECT_EQ(list->firstVisibleRow(), 7) << "two rows above the last open song";
    EXPECT_TRUE(toasts.empty());

    controller->loadListSong(SongListController::kAllSongs, false);
    frame();
    EXPECT_EQ(list->firstVisibleRow(), 0) << "without the scroll a new list starts at its top";
}

TEST_F(LongSongListTest, NewSongsAreShownFromTheTopOnceAndTheFavouritesOnlyClearTheFlag) {
    unlock(0, 9, 2);
    newSongsArrived();
    controller->loadListSong(SongListController::kAllSongs, true);
    waitSeconds(SongListController::kScrollSeconds);
    EXPECT_EQ(list->firstVisibleRow(), 0);
    EXPECT_EQ(toasts, (std::vector<std::string>{"New songs update!!!"}));
    EXPECT_FALSE(newSongsFlagSet());

    controller->loadListSong(SongListController::kAllSongs, true);
    waitSeconds(SongListController::kScrollSeconds);
    EXPECT_EQ(list->firstVisibleRow(), 7) << "the next time it goes to the frontier";
    EXPECT_EQ(toasts.size(), 1u);

    newSongsArrived();
    controller->loadListSong(SongListController::kFavourites, true);
    EXPECT_FALSE(newSongsFlagSet());
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(SongListTest, TheFavouritesListKeepsCatalogueOrder) {
    for (const char* id : {"s5", "s1", "s3"})
        hub->setFavoriteSong(id, 1);
    hub->setFavoriteSong("s3", 0);
    controller->loadListSong(SongListController::kFavourites, true);
    frame();
    EXPECT_EQ(controller->currentListType(), SongListController::kFavourites);
    EXPECT_EQ(shownIds(), (Ids{"s1", "s5"}));
    EXPECT_EQ(controller->noticeIndex(), SongListController::kNoNotice);
    EXPECT_EQ(row(1)->parts().number->text(), "2");
    EXPECT_TRUE(row(1)->parts().favourite->isOn());

    controller->loadListSong(7, true);
    EXPECT_TRUE(shownIds().empty()) << "an unknown kind shows nothing";
}

class SearchTest : public SongListTest {
protected:
    SearchTest()
        : SongListTest({{"a", "Moonlight Sonata", "Ludwig van Beethoven"},
                        {"b", "Ode to Joy", "Ludwig van Beethoven"},
                        {"c", "Für Elise", "Ludwig van Beethoven"},
                        {"d", "Swan Lake", "Pyotr Tchaikovsky"},
                        {"e", "Piano \U0001F3B9 Dreams", "Someone"},
                        {"f", "Moon River", "Henry Mancini"}}) {}

    void type(const std::string& text) {
        field->setText(text);
        frame();
    }
};

TEST_F(SearchTest, ASearchWaitsForThreeCharactersAndASecond) {
    engine::LogCapture log;
    type("mo");
    waitSeconds(2.0f);
    EXPECT_EQ(controller->currentListType(), SongListController::kAllSongs)
        << "two characters never search";
    EXPECT_EQ(log.count("search From all song"), 0u);

    type("moo");
    waitSeconds(0.8f);
    EXPECT_EQ(controller->currentListType(), SongListController::kAllSongs)
        << "not within the second";
    waitSeconds(0.3f);
    EXPECT_EQ(controller->currentListType(), SongListController::kSearch);
    EXPECT_EQ(shownIds(), (Ids{"a", "f"})) << "any case matches";
    EXPECT_EQ(log.count("search From all song"), 1u);
    waitSeconds(2.0f);
    EXPECT_EQ(log.count("search From all song"), 1u) << "once per edit";

    // Long after the last search, the next edit searches at the next frame, within the results.
    type("moonl");
    EXPECT_EQ(shownIds(), (Ids{"a"}));
    EXPECT_EQ(log.count("search From all song"), 1u);

    // An edit that does not extend the last text starts from the whole catalogue again.
    waitSeconds(1.1f);
    type("Joy");
    EXPECT_EQ(shownIds(), (Ids{"b"}));
    EXPECT_EQ(log.count("search From all song"), 2u);

    field->setText("");
    EXPECT_EQ(controller->currentListType(), SongListController::kAllSongs) << "cleared, all songs";
    EXPECT_EQ(controller->displayedSongs().size(), 7u) << "six songs and the notice";
}

TEST_F(SearchTest, TheSwitchesChooseTitlesOrSingersAndRestartTheSearch) {
    EXPECT_EQ(controller->filterSongs("beethoven").size(), 3u);
    bySinger->setIsOn(false);
    EXPECT_TRUE(controller->lastSearchText().empty()) << "a switch starts from the catalogue";
    EXPECT_FALSE(controller->searchDone());
    EXPECT_TRUE(controller->filterSongs("beethoven").empty());
    EXPECT_EQ(controller->filterSongs("LAKE").size(), 1u);

    byName->setIsOn(false);
    bySinger->setIsOn(true);
    EXPECT_EQ(controller->filterSongs("tchai").size(), 1u);
    EXPECT_TRUE(controller->filterSongs("swan").empty());
    bySinger->setIsOn(false);
    EXPECT_TRUE(controller->filterSongs("o").empty()) << "both off, nothing matches";
}

TEST_F(SearchTest, OddSearchTextNeverBreaksTheList) {
    struct Case {
        std::string text;
        Ids expected;
    };
    const std::vector<Case> typed = {
        {"\U0001F3B9", {"e"}},
        {"FÜR", {"c"}},
        {"   ", {}},
        {std::string(10000, 'o'), {}},
    };
    for (const Case& c : typed) {
        SCOPED_TRACE(c.text.substr(0, 12));
        type(c.text);
        controller->searchSong();
        frame();
        EXPECT_EQ(controller->currentListType(), SongListController::kSearch);
        EXPECT_EQ(shownIds(), c.expected);
        EXPECT_EQ(list->numberOfCells(), static_cast<int>(c.expected.size()));
    }
    type("\U0001F3B9");
    controller->searchSong();
    frame();
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->parts().title->text(), "Piano \U0001F3B9 Dreams");

    // The field lets no broken text in, but the search takes whatever it is given.
    for (const std::string text : {"\xff\xfe\xfd", "\xe2\x82", "Moon\xff", "\xc3"}) {
        EXPECT_TRUE(controller->filterSongs(text).empty());
    }
    EXPECT_EQ(controller->filterSongs("moon").size(), 2u);
}

TEST_F(SongListTest, AnExtraSongWithoutStoredInfoShowsItsId) {
    hub->addSongExtra("mystery-song");
    controller->loadListSong(SongListController::kAllSongs, false);
    frame();
    ASSERT_FALSE(shownIds().empty());
    EXPECT_EQ(shownIds().front(), "mystery-song");
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->parts().title->text(), "mystery-song");
    EXPECT_EQ(toasts, (std::vector<std::string>{"New songs update!!!"}));
}

TEST_F(LongSongListTest, BackFromASongTheListShowsTheRowItLeft) {
    unlock(0, 29, 3);
    controller->loadListSong(SongListController::kAllSongs, false);
    list->jumpToRow(12);
    frame();
    ASSERT_EQ(list->firstVisibleRow(), 12);

    panel.setActive(false);
    EXPECT_EQ(controller->savedStartIndex(), 11);
    hub->saveHighScore("s12", 5000);
    panel.setActive(true);
    controller->reloadData();
    frame();
    EXPECT_EQ(list->firstVisibleRow(), 12);
    ASSERT_NE(row(12), nullptr);
    EXPECT_EQ(row(12)->parts().bestScore->text(), "Best 5,000") << "rebuilt, not just moved";

    // With new songs waiting, the list shows them from the top instead.
    panel.setActive(false);
    newSongsArrived();
    panel.setActive(true);
    controller->reloadData();
    frame();
    EXPECT_EQ(list->firstVisibleRow(), 0);
}

TEST_F(SongListTest, UnlockAllOpensEverySongButNeedsTheSongTable) {
    {
        SongListController& bare = *scene.createObject("Bare").addComponent<SongListController>();
        bare.setServices({&catalogue, hub, nullptr, {}});
        engine::LogCapture log;
        bare.unlockAllSong();
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Song Data is null"));
        EXPECT_FALSE(hub->isSongUnlock("s0"));
    }
    hub->setTotalNumberSongUnlock(1);
    controller->unlockAllSong();
    frame();
    for (const tonkerel::Song& song : catalogue.listSongsFromData())
        EXPECT_TRUE(hub->isSongUnlock(song.id));
    EXPECT_EQ(hub->getTotalNumberSongUnlock(), 1) << "not earned unlocks";
    EXPECT_EQ(controller->currentListType(), SongListController::kAllSongs);
    EXPECT_EQ(controller->noticeIndex(), SongListController::kNoNotice);
    EXPECT_TRUE(row(0)->unlocked());
}

TEST_F(LongSongListTest, TheScrollBarFollowsTheListAndMovesIt) {
    controller->loadListSong(SongListController::kAllSongs, false);
    frame();
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f) << "at the top";
    list->jumpToRow(10);
    frame();
    EXPECT_FLOAT_EQ(slider->normalizedValue(), list->normalizedPosition());
    EXPECT_LT(slider->normalizedValue(), 1.0f);

    slider->setNormalizedValue(0.0f);
    frame();
    EXPECT_FLOAT_EQ(list->normalizedPosition(), 0.0f);
    EXPECT_EQ(list->lastVisibleRow(), list->numberOfCells() - 1) << "at the bottom";
}

TEST_F(SongListTest, NeighbourStarsAndLookupsFollowTheCatalogue) {
    hub->saveHighScoreStar("s2", 3);
    hub->saveHighScoreStar("s4", 1);
    EXPECT_EQ(controller->getStarOfLastSong("s3"), 3);
    EXPECT_EQ(controller->getStarOfNextSong("s3"), 1);
    EXPECT_EQ(controller->getStarOfLastSong("s0"), 0);
    EXPECT_EQ(controller->getStarOfNextSong("s7"), 0);
    EXPECT_EQ(controller->getStarOfNextSong("nope"), 0);
    ASSERT_TRUE(controller->getSongByID("s5"));
    EXPECT_EQ(controller->getSongByID("s5")->songName, "Song 5");
    EXPECT_FALSE(controller->getSongByID("nope"));
}

}  // namespace
