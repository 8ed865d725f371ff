// Every shipped song gives its meter, so the parser checks that each bar of the tune and of the
// left hand is whole (only a pick-up and the bar it completes, first and last, may be short):
// a note dropped or a beat too many in any bar shows up here.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/shipped_songs.h"

namespace {

// The carol changes meter from bar to bar, as it is printed.
const std::string kChangingMeter = "traditional_coventry-carol.song";

TEST(ShippedSongBars, EverySongGivesItsMeterAndEveryBarIsWhole) {
    const auto songs = shippedsongs::all();
    ASSERT_FALSE(songs.empty());
    for (const shippedsongs::ShippedSong& song : songs) {
        std::string problems;
        for (const std::string& problem : song.parsed.problems)
            problems += "\n  " + problem;
        EXPECT_TRUE(song.parsed.song.has_value() && problems.empty()) << song.file << problems;
        if (song.file != kChangingMeter && song.parsed.song) {
            EXPECT_TRUE(song.parsed.song->meter.has_value()) << song.file << " gives no meter";
        }
    }
}

}  // namespace
