// Application-wide constants: titles, version, the palette, play tunables and the deployment
// settings (web addresses, backend key tables) that are read from the settings at start-up.
#pragma once

#include <array>
#include <string>

#include "engine/core/math.h"

namespace tonkerel {

struct GameConstants {
    static constexpr const char* kAppTitle = "Tonkerel";
    static constexpr const char* kShareText = "Come play this piano game : Perfect";
    static constexpr const char* kVersionText = "4.2";
    static constexpr int kVersionNumber = 22;
    // The app id the remote "app_version_info" names this game by.
    static constexpr const char* kPackageId = "com.quorbix.music.Tonkerel.game_name";

    // Play tunables.
    static constexpr float kCountdownSeconds = 4.0f;
    static constexpr float kBaseSpeed = 8.0f;
    static constexpr float kSpawnInterval = 0.2f;
    static constexpr int kQueueLimit = 5;
    static constexpr int kAutoplayQueueLimit = 50000;
    static constexpr float kLongBoxThreshold = 4.0f;
    static constexpr float kTileHeight = 2.7f;
    static constexpr float kVisibleWidth = 6.25f;
    static constexpr int kLaneCount = 4;

    // Tables read by other parts of the game as (threshold, value) pairs.
    static constexpr std::array<std::array<int, 2>, 3> kTableA{{{1, 1}, {1, 2}, {99999, 3}}};
    static constexpr std::array<std::array<int, 2>, 2> kTableB{{{1, 1}, {99999, 2}}};

    static constexpr std::array<float, 3> kStarFractions{0.25f, 0.5f, 1.0f};

    // The palette.
    static constexpr engine::Color kColorBase{90.0f / 255.0f, 241.0f / 255.0f, 1.0f, 1.0f};
    static constexpr engine::Color kColorGrey{107.0f / 255.0f, 107.0f / 255.0f, 107.0f / 255.0f, 1.0f};
    static constexpr engine::Color kColorOffset{140.0f / 255.0f, 70.0f / 255.0f, 110.0f / 255.0f, 0.0f};
    static constexpr engine::Color kColorBlack{0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr engine::Color kColorLight{230.0f / 255.0f, 311.0f / 255.0f, 365.0f / 255.0f, 1.0f};
    static constexpr engine::Color kColorDark{-50.0f / 255.0f, 171.0f / 255.0f, 145.0f / 255.0f, 1.0f};

    // Switches for testing: autoplay plays every box at the bottom line.
    static bool debug;
    static bool autoplay;

    static int queueLimit() { return autoplay ? kAutoplayQueueLimit : kQueueLimit; }
};

}  // namespace tonkerel
