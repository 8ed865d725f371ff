// The unlock screen: hidden at start, its card shows the song without a play control of its
// own, its two buttons fire their actions, and its backdrop keeps touches off what is under it.
#include "app/unlock_song_screen.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "progress/song.h"
#include "screens/song_cell_view.h"
#include "tests/engine/ui_test_support.h"

namespace {

using tonkerel::UnlockSongScreen;

engine::Vec2 centreOf(const engine::Component& part) {
    const engine::RectF r = engine::RectTransform::of(part.gameObject())->rectInCanvas();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

class UnlockSongScreenTest : public uitest::UiTest {
protected:
    UnlockSongScreenTest() {
        screen.play->onClick.addListener([this] { ++plays; });
        screen.close->onClick.addListener([this] { ++closes; });
    }

    // Under the screen, over the whole canvas: it must hear nothing while the screen shows.
    engine::Button* underneath = button("Underneath", canvasObject, {0, 0, 640, 1138}, &board);
    UnlockSongScreen screen = UnlockSongScreen::build(canvasObject);
    int plays = 0;
    int closes = 0;
    int board = 0;
};

TEST_F(UnlockSongScreenTest, ItsButtonsFireTheirActionsAndNothingBelowHearsATouch) {
    ASSERT_NE(screen.root, nullptr);
    EXPECT_FALSE(screen.root->activeSelf()) << "hidden at start";
    EXPECT_EQ(screen.play->gameObject().name(), "ButtonPlayUnlock");
    EXPECT_EQ(screen.close->gameObject().name(), "ButtonCloseUnlock");
    tap({320, 20});
    EXPECT_EQ(board, 1) << "hidden, it lets touches through";

    screen.root->setActive(true);
    screen.cell->updateInfo(tonkerel::Song("s4", "s4", "Canon in D", "Johann Pachelbel", true),
                            tonkerel::SongCellView::Progress{0, 0, true, 0, 0, false});
    frame();
    EXPECT_EQ(screen.cell->parts().title->text(), "Canon in D");
    EXPECT_FALSE(screen.cell->parts().play->gameObject().activeInHierarchy())
        << "the card's own play control gives way to the big button";

    tap(centreOf(*screen.play));
    tap(centreOf(*screen.close));
    tap(centreOf(*screen.close));
    tap({320, 20});
    tap(centreOf(*screen.cell->parts().title));
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(board, 1);
}

}  // namespace
