#include "app/sound_settings_link.h"

#include "engine/ui/button.h"
#include "framework/sound_manager.h"
#include "progress/game_data_manager.h"

namespace tonkerel {

void SoundSettingsLink::follow(const GameDataManager& hub, engine::Button& musicButton,
                               engine::Button& soundButton) {
    apply(hub);
    const GameDataManager* switches = &hub;
    musicButton.onClick.addListener([switches] { apply(*switches); });
    soundButton.onClick.addListener([switches] { apply(*switches); });
}

void SoundSettingsLink::apply(const GameDataManager& hub) {
    SoundManager* sounds = SoundManager::Instance();
    if (!sounds) return;
    if (const bool on = hub.isMusicEnale(); on != (sounds->musicVolume() > 0.0f))
        sounds->MusicOn(on);
    if (const bool on = hub.isSoundEnale(); on != (sounds->sfxVolume() > 0.0f))
        sounds->EffectOn(on);
}

}  // namespace tonkerel
