/*
 * Turns the words for the house ad behaviours into enum values and back, both through one table,
 * so the two directions cannot disagree.
 */
#include "engagement/house_ad_behaviour.h"

#include <array>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace tonkerel {
namespace {

constexpr std::array<std::pair<const char*, HouseAdBehaviour>, 4> kNames{{
    {"fill", HouseAdBehaviour::Fill},
    {"nofill", HouseAdBehaviour::NoFill},
    {"skip", HouseAdBehaviour::Skip},
    {"fail", HouseAdBehaviour::Fail},
}};

}  // namespace

// The match is exact, case included: "skip" gives Skip, while "Skip" is logged and gives nullopt.
std::optional<HouseAdBehaviour> parseHouseAdBehaviour(std::string_view text) {
    for (const auto& [name, behaviour] : kNames) {
        if (text == name) return behaviour;
    }
    engine::Log::error("Unknown ad behaviour \"" + std::string(text) +
                       "\": expected fill, nofill, skip or fail");
    return std::nullopt;
}

const char* houseAdBehaviourName(HouseAdBehaviour behaviour) {
    for (const auto& [name, value] : kNames) {
        if (value == behaviour) return name;
    }
    // Reached only by a value that has no row in the table.
    return "fill";
}

}  // namespace tonkerel
