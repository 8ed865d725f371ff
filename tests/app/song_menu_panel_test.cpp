// The song menu panel: hidden at start, then the catalogue in order with the stored progress,
// play taps that reach the hook only for unlocked songs, a refresh that reads the store again,
// and rows far down the list that come out right in reused cells.
#include "app/song_menu_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/text.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"
#include "screens/song_cell_view.h"
#include "tests/engine/ui_test_support.h"

namespace {

using tonkerel::SongCellView;
using tonkerel::SongMenuPanel;

std::string songTable(int count) {
    std::string text = R"({"songs": [)";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += (i ? "," : "") + std::string(R"({"id": "s)") + n + R"(", "songName": "Song )" + n +
                R"(", "singer": "Singer )" + n + R"("})";
    }
    return text + "]}";
}

class SongMenuPanelTest : public uitest::UiTest {
protected:
    explicit SongMenuPanelTest(int songs = 4)
        : data(tonkerel::SongData::fromJsonText(songTable(songs))) {
        hub->setSongStatus("s0", 1);
        hub->setSongStatus("s1", 1);
        hub->saveHighScoreStar("s1", 2);
        panel.onPlay = [this](const std::string& id) { played.push_back(id); };
    }

    void show() {
        panel.gameObject().setActive(true);
        frame();
    }
    SongCellView* row(int index) const {
        engine::GameObject* cell = panel.list()->cellAt(index);
        return cell ? cell->getComponent<SongCellView>() : nullptr;
    }
    static engine::Vec2 centreOf(const engine::Component& part) {
        const engine::RectF r = engine::RectTransform::of(part.gameObject())->rectInCanvas();
        return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }

    tonkerel::GameDataManager* hub =
        scene.createObject("Hub").addComponent<tonkerel::GameDataManager>();
    tonkerel::SongData data;
    tonkerel::SongCatalogue catalogue{*hub, &data};
    SongMenuPanel& panel = SongMenuPanel::build(canvasObject, catalogue, *hub);
    std::vector<std::string> played;
};

TEST_F(SongMenuPanelTest, ShownItListsTheCatalogueInOrderWithEachSongsProgress) {
    EXPECT_EQ(panel.gameObject().name(), "MenuPanel");
    EXPECT_FALSE(panel.gameObject().activeSelf()) << "hidden at start";
    show();

    const std::vector<tonkerel::Song>& songs = catalogue.listSongsFromData();
    ASSERT_EQ(panel.list()->numberOfCells(), static_cast<int>(songs.size()));
    for (int i = 0; i < static_cast<int>(songs.size()); ++i) {
        SongCellView* cell = row(i);
        ASSERT_NE(cell, nullptr) << "row " << i << " is in sight";
        EXPECT_EQ(cell->songId(), songs[static_cast<std::size_t>(i)].id);
        EXPECT_EQ(cell->parts().number->text(), std::to_string(i + 1));
        EXPECT_EQ(cell->unlocked(), i < 2);
    }
    EXPECT_EQ(row(1)->parts().stars[1]->color, row(1)->parts().stars[0]->color);
    EXPECT_NE(row(1)->parts().stars[2]->color, row(1)->parts().stars[0]->color);
}

TEST_F(SongMenuPanelTest, OnlyUnlockedSongsPlayAndARefreshReadsTheStoreAgain) {
    show();
    const engine::Vec2 play0 = centreOf(*row(0)->parts().play);
    const float row2Y = centreOf(*row(2)->parts().title).y;
    tap(play0);
    EXPECT_EQ(played, (std::vector<std::string>{"s0"}));

    EXPECT_FALSE(row(2)->parts().play->gameObject().activeInHierarchy());
    tap({play0.x, row2Y});
    EXPECT_EQ(played.size(), 1u) << "a locked song's row does not play";

    hub->setSongStatus("s2", 1);
    panel.refresh();
    frame();
    ASSERT_TRUE(row(2)->unlocked());
    tap(centreOf(*row(2)->parts().play));
    EXPECT_EQ(played, (std::vector<std::string>{"s0", "s2"}));
}

class LongSongMenuPanelTest : public SongMenuPanelTest {
protected:
    LongSongMenuPanelTest() : SongMenuPanelTest(40) {
        for (int i = 0; i < 40; ++i)
            hub->setSongStatus("s" + std::to_string(i), 1);
    }
};

TEST_F(LongSongMenuPanelTest, RowsFarDownComeOutRightInReusedCells) {
    show();
    const int madeAtTop = panel.list()->activeCellCount() + panel.list()->spareCellCount();
    panel.list()->jumpToRow(33);
    frame();
    EXPECT_LE(panel.list()->activeCellCount() + panel.list()->spareCellCount(), madeAtTop + 2)
        << "rows coming into sight reuse the cells that left";
    SongCellView* cell = row(34);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->songId(), "s34");
    EXPECT_EQ(cell->parts().title->text(), "Song 34");
    EXPECT_EQ(cell->parts().number->text(), "35");
    tap(centreOf(*cell->parts().play));
    EXPECT_EQ(played, (std::vector<std::string>{"s34"}));
}

}  // namespace
