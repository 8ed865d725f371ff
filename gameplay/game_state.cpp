#include "gameplay/game_state.h"

namespace tonkerel {

const char* gameStateName(GameState state) {
    switch (state) {
        case GameState::PREPARING: return "PREPARING";
        case GameState::PLAYING: return "PLAYING";
        case GameState::PAUSE: return "PAUSE";
        case GameState::GAME_OVER: return "GAME_OVER";
        case GameState::PRE_GAME_OVER: return "PRE_GAME_OVER";
    }
    return "?";
}

}  // namespace tonkerel
