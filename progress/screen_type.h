#pragma once

namespace tonkerel {

// Which of the two screens of the main scene the player is on.
enum class ScreenType { MAIN_MENU_SCREEN, GAME_SCREEN };

}  // namespace tonkerel
