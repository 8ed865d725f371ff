#include "screens/button_press_melody.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "framework/button_click_sound.h"
#include "gameplay/game_audio.h"

namespace tonkerel {

void ButtonPressMelody::install() {
    engine::Button::setOnAnyClick([](engine::Button& clicked) {
        if (const auto* own = clicked.gameObject().getComponent<ButtonClickSound>()) {
            own->play();
        } else if (GameAudio* audio = GameAudio::instance()) {
            audio->playButtonClick();
        }
    });
}

void ButtonPressMelody::uninstall() {
    engine::Button::setOnAnyClick({});
}

}  // namespace tonkerel
