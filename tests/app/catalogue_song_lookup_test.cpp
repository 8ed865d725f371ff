#include "app/catalogue_song_lookup.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"
#include "tests/support/test_engine.h"

namespace {

TEST(CatalogueSongLookupTest, FindsTheFileIdOfListedSongsOnly) {
    testsupport::TestEngine test;
    auto* hub = test.scene().createObject("Hub").addComponent<tonkerel::GameDataManager>();
    const tonkerel::SongData data = tonkerel::SongData::fromJsonText(R"({"songs": [{"id": "a"}]})");
    hub->setListSongsExtra("extra");
    tonkerel::SongCatalogue catalogue(*hub, &data);
    const tonkerel::CatalogueSongLookup lookup(catalogue);
    EXPECT_EQ(lookup.fileIdOf("a"), "a");
    EXPECT_EQ(lookup.fileIdOf("extra"), "extra");
    EXPECT_EQ(lookup.fileIdOf("b"), std::nullopt);
}

}  // namespace
