// How the built-in house networks behave, chosen for a run (headless runs, tests):
//   fill    ads are ready and play to their end
//   nofill  nothing is ever ready; loads fail
//   skip    ads are shown but the viewer closes them early (a rewarded ad pays nothing)
//   fail    ads report ready but showing them fails
#pragma once

#include <optional>
#include <string_view>

namespace tonkerel {

enum class HouseAdBehaviour { Fill, NoFill, Skip, Fail };

// "fill", "nofill", "skip" or "fail"; anything else logs an error and gives nullopt.
std::optional<HouseAdBehaviour> parseHouseAdBehaviour(std::string_view text);
const char* houseAdBehaviourName(HouseAdBehaviour behaviour);

}  // namespace tonkerel
