#include "app/game_loading_screen.h"

#include "framework/alpha_loading_canvas.h"
#include "framework/scene_loading_canvas.h"
#include "screens/menu_palette.h"

namespace tonkerel {

LoadingLook GameLoadingScreen::look() {
    using namespace menu_palette;
    LoadingLook look;
    look.title = "Tonkerel";
    look.backTop = kBackTop;
    look.backBottom = kBackBottom;
    look.accent = kCyan;
    look.accentDeep = kCyanDeep;
    look.text = engine::rgb(255, 255, 255);
    look.quietText = engine::rgb(255, 255, 255, 0.6f);
    return look;
}

SceneLoadingCanvas& GameLoadingScreen::start() {
    // Class-wide: a new engine in the same process (tests) makes its own.
    SceneLoadingCanvas::resetClassState();
    AlphaLoadingCanvas::resetClassState();
    SceneLoadingCanvas::useLook(look());
    AlphaLoadingCanvas::useLook(look());
    SceneLoadingCanvas& screen = *SceneLoadingCanvas::Instance();
    screen.StartLoading();
    return screen;
}

}  // namespace tonkerel
