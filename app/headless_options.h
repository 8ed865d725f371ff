// What a headless run is asked to do, from the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engagement/house_ad_behaviour.h"

namespace tonkerel {

// What the bot does at the revival offer: take the ad, decline, or let the count run out.
enum class ReviveChoice { Yes, No, Timeout };

struct HeadlessOptions {
    std::string song;
    std::uint64_t seed = 1;
    double seconds = 120.0;
    double fps = 60.0;
    bool autoplay = false;
    bool bot = false;
    std::set<int> botMiss;
    // Without a song the run opens on the main menu; the bot then plays song number `pick` of
    // the list (1 when it is not given).
    int pick = 0;
    ReviveChoice revive = ReviveChoice::Yes;
    // What the built-in ad networks do; unset, the settings file says.
    std::optional<HouseAdBehaviour> ads;
    std::string inputs;
    // A replay file to import and watch once the game has started.
    std::string importReplay;
    std::string record;
    std::string report;
    std::string wav;
    std::string dataDir;
    // Where shared pictures are saved; empty: "Pictures" in the data folder, so a run writes
    // nothing outside it.
    std::string picturesDir;
    // The screen is a notched phone's: the menu's top bar makes room for the notch.
    bool notch = false;
    // Push messages read from this file (see PushInbox) besides the service's.
    std::string pushInbox;
    // The backend service's address; unset, the run plays offline unless the settings file
    // names one (runs stay repeatable without a server).
    std::optional<std::string> backend;
    // Pictures of the window at these seconds of the run: (seconds, PNG file).
    std::vector<std::pair<double, std::string>> screenshots;
    // The window's size in pixels (the headless pictures' too).
    int width = 540;
    int height = 960;
    bool quiet = false;
    bool verbose = false;
};

}  // namespace tonkerel
