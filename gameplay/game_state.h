#pragma once

namespace tonkerel {

enum class GameState { PREPARING = 0, PLAYING = 1, PAUSE = 2, GAME_OVER = 3, PRE_GAME_OVER = 4 };

const char* gameStateName(GameState state);

}  // namespace tonkerel
