#include "progress/game_data_manager.h"

namespace tonkerel {

GameDataManager* GameDataManager::instance_ = nullptr;

void GameDataManager::awake() { instance_ = this; }

void GameDataManager::onDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace tonkerel
