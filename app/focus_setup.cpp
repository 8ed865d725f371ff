#include "app/focus_setup.h"

#include "app/main_scene.h"
#include "app/song_menu_panel.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/recycling_list_view.h"
#include "framework/focus_default.h"
#include "framework/keyboard_focus.h"
#include "gameplay/game_constants.h"
#include "screens/song_list_focus.h"

namespace tonkerel {

KeyboardFocus& FocusSetup::install(MainScene& main) {
    engine::Scene& scene = main.field.controller->scene();
    KeyboardFocus& focus = *scene.createObject("KeyboardFocus").addComponent<KeyboardFocus>();
    FocusRing::Look look;
    look.color = GameConstants::kColorBase;
    // Snug enough that a row's ring and halo stay inside the row, clear of its neighbours.
    look.thickness = 3.5f;
    look.outset = 4.0f;
    look.halo = 3.5f;
    look.haloAlpha = 0.3f;
    focus.setRingLook(look);

    engine::GameObject& list = main.songMenu->list()->gameObject();
    list.addComponent<SongListFocus>()->setSongs(&main.songMenu->controller(), main.field.hub);
    list.addComponent<FocusDefault>();
    for (engine::GameObject* control :
         {main.field.parts.startButton, &main.dialogs.reviveButton->gameObject(),
          &main.dialogs.replayButton->gameObject(), &main.unlockScreen.play->gameObject(),
          &main.menuLayout.closeTutorial->gameObject(), &main.menuLayout.updateButton->gameObject(),
          &main.menuLayout.bannedSupport->gameObject()}) {
        control->addComponent<FocusDefault>();
    }
    return focus;
}

}  // namespace tonkerel
