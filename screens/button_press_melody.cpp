#include "screens/button_press_melody.h"

#include "engine/ui/button.h"
#include "gameplay/game_audio.h"

namespace tonkerel {

void ButtonPressMelody::install() {
    engine::Button::setOnAnyClick([](engine::Button&) {
        if (GameAudio* audio = GameAudio::instance()) audio->playButtonClick();
    });
}

void ButtonPressMelody::uninstall() {
    engine::Button::setOnAnyClick({});
}

}  // namespace tonkerel
