// What every ad of the house ads library shares with the library that made it: the behaviour
// of the moment, the panel ads play on, the scene and routines, and whether the library has
// been initialised. Held by shared pointer, so an ad never outlives what it reads.
#pragma once

#include "engagement/house_ad_behaviour.h"
#include "engagement/house_ad_panel.h"
#include "engine/core/object.h"

namespace engine {
class RoutineScheduler;
class Scene;
}  // namespace engine

namespace tonkerel {

struct HouseAdContext {
    HouseAdBehaviour behaviour = HouseAdBehaviour::Fill;
    engine::Handle<HouseAdPanel> panel;
    engine::Scene* scene = nullptr;
    engine::RoutineScheduler* routines = nullptr;
    bool initialised = false;
};

}  // namespace tonkerel
