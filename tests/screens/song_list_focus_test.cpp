// The song list's keyboard focus: Down and Up pass over the notice row and keep the row whole
// in sight, stopping at the ends; a list scrolled away hands the focus to the first song fully
// in sight; a pressed row takes it; Return does what the row's play control does, or its ad
// button on a locked song; shown again, the list starts on the song played last.
#include "screens/song_list_focus.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/button.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/scroll_view.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"
#include "screens/song_cell_view.h"
#include "screens/song_list_controller.h"
#include "tests/engine/ui_test_support.h"

namespace {

using tonkerel::SongListController;

std::string songTable(int count) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        list.push_back({{"id", "s" + n}, {"songName", "Song " + n}, {"singer", "Singer"}});
    }
    return nlohmann::json{{"songs", list}}.dump();
}

// Ten songs of which the first three are open, so the notice row stands fourth (s3 is in the
// fifth row); the list is 900 units tall, three whole rows and a part.
class SongListFocusTest : public uitest::UiTest {
protected:
    SongListFocusTest() : data(tonkerel::SongData::fromJsonText(songTable(10))) {
        for (int i = 0; i < 3; ++i)
            hub->setSongStatus('s' + std::to_string(i), 1);
        engine::GameObject& view = place("SongList", canvasObject, {0, 100, 640, 900});
        view.addComponent<engine::UiImage>()->color = {0, 0, 0, 0};
        view.addComponent<engine::ScrollView>()->setContent(
            &engine::RectTransform::ensure(scene.createObject("Content", &view)));
        list = view.addComponent<engine::RecyclingListView>();
        songs = canvasObject.addComponent<SongListController>();
        songs->setServices({&catalogue, hub, &data, {}});
        SongListController::Parts parts;
        parts.list = list;
        songs->setParts(parts);
        focus = view.addComponent<tonkerel::SongListFocus>();
        focus->setSongs(songs, hub);
        songs->loadListSong(SongListController::kAllSongs, false);
        frame();
    }
    // The song id of the focused row.
    std::string focusedSong() {
        const int row = focus->focusedRowIndex();
        return row < 0 ? "" : songs->displayedSongs()[static_cast<std::size_t>(row)].id;
    }
    tonkerel::SongCellView* cell(int row) const {
        engine::GameObject* object = list->cellAt(row);
        return object ? object->getComponent<tonkerel::SongCellView>() : nullptr;
    }
    bool wholeInSight(int row) const {
        const float top = list->rowOffset(row);
        return top >= list->scrollOffset() - 0.5f &&
               top + SongListController::kSongRowSize <= list->scrollOffset() + 900.5f;
    }

    tonkerel::GameDataManager* hub =
        scene.createObject("Hub").addComponent<tonkerel::GameDataManager>();
    tonkerel::SongData data;
    tonkerel::SongCatalogue catalogue{*hub, &data};
    engine::RecyclingListView* list = nullptr;
    SongListController* songs = nullptr;
    tonkerel::SongListFocus* focus = nullptr;
};

TEST_F(SongListFocusTest, DownAndUpPassTheNoticeKeepTheRowInSightAndStopAtTheEnds) {
    ASSERT_EQ(songs->noticeIndex(), 3);
    EXPECT_EQ(focusedSong(), "s0");
    EXPECT_FALSE(focus->moveFocus(-1)) << "nothing above the first song";

    const char* downs[] = {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"};
    for (const char* then : downs) {
        EXPECT_TRUE(focus->moveFocus(1));
        frame();
        EXPECT_EQ(focusedSong(), then);
        EXPECT_TRUE(wholeInSight(focus->focusedRowIndex())) << then;
        EXPECT_EQ(focus->focusedRow(), &cell(focus->focusedRowIndex())->parts().card->gameObject());
    }
    EXPECT_FALSE(focus->moveFocus(1)) << "nothing below the last";
    EXPECT_TRUE(focus->moveFocus(-7));
    EXPECT_EQ(focusedSong(), "s2") << "seven songs up, the notice not counted";
    EXPECT_TRUE(wholeInSight(focus->focusedRowIndex()));
}

TEST_F(SongListFocusTest, ScrolledAwayTheFirstWholeSongInSightHasItAndAPressedRowTakesIt) {
    focus->moveFocus(1);
    list->setScrollOffset(list->rowOffset(5) - 40.0f);
    frame();
    EXPECT_EQ(focusedSong(), "s4") << "s3's row is cut by the top edge";

    focus->focusRowAt(cell(6)->parts().play->gameObject());
    EXPECT_EQ(focusedSong(), "s5");
    focus->moveFocus(1);
    EXPECT_EQ(focusedSong(), "s6");
}

TEST_F(SongListFocusTest, ReturnDoesWhatTheRowsPlayControlOrAdButtonDoes) {
    int plays = 0;
    int ads = 0;
    cell(0)->parts().play->onClick.addListener([&plays] { ++plays; });
    cell(4)->parts().watchAd->onClick.addListener([&ads] { ++ads; });
    EXPECT_TRUE(focus->pressFocused());
    EXPECT_EQ(plays, 1);

    focus->moveFocus(3);
    frame();
    ASSERT_EQ(focusedSong(), "s3");
    ASSERT_EQ(list->cellAt(4)->getComponent<tonkerel::SongCellView>(), cell(4));
    EXPECT_TRUE(focus->pressFocused());
    EXPECT_EQ(ads, 1) << "a locked song's row watches an ad towards it";
    EXPECT_EQ(plays, 1);
}

TEST_F(SongListFocusTest, ShownAgainTheListStartsOnTheSongPlayedLast) {
    hub->setLastSongID("s2");
    list->gameObject().setActive(false);
    list->gameObject().setActive(true);
    frame();
    EXPECT_EQ(focusedSong(), "s2");
    focus->moveFocus(1);
    EXPECT_EQ(focusedSong(), "s3");
}

}  // namespace
