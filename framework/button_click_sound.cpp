#include "framework/button_click_sound.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "framework/sound_manager.h"

namespace tonkerel {

const char* ButtonClickSound::clipName(Kind kind) {
    switch (kind) {
        case Kind::Ok:
            return "se_bt_ok";
        case Kind::Cancel:
            return "se_bt_cancel";
        case Kind::Tap:
            break;
    }
    return "se_bt";
}

ButtonClickSound& ButtonClickSound::attach(engine::Button& button, Kind kind) {
    engine::GameObject& object = button.gameObject();
    ButtonClickSound* sound = object.getComponent<ButtonClickSound>();
    if (!sound) sound = object.addComponent<ButtonClickSound>();
    sound->kind = kind;
    return *sound;
}

void ButtonClickSound::play() const {
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySFX(clipName(kind), "");
}

}  // namespace tonkerel
