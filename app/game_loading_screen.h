// The loading screen the game opens on: the framework's start-up screen in the menu's colours
// with the game's name, up from before the main scene is built (the song catalogue, the clips,
// the first text) until the scene's controller has started and 0.2 s more. The overlay over
// network pictures takes the same colours.
#pragma once

#include "framework/loading_look.h"

namespace tonkerel {

class SceneLoadingCanvas;

class GameLoadingScreen {
public:
    static LoadingLook look();
    // Gives both loading screens the game's look and puts the start-up screen up.
    static SceneLoadingCanvas& start();
};

}  // namespace tonkerel
