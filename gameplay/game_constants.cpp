#include "gameplay/game_constants.h"

namespace tonkerel {

bool GameConstants::debug = false;
bool GameConstants::autoplay = false;

}  // namespace tonkerel
