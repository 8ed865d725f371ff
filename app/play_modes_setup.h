// Puts the pause panel, the practice summary, a song's own menu, the play recorder and the
// replay player into the main scene and wires them to its controller, menu and song list.
// Depends on the main scene's parts and PlayModes.
#pragma once

namespace tonkerel {

class MainScene;
class PlayModes;
class PlayReport;

class PlayModesSetup {
public:
    static PlayModes& install(MainScene& main);
    // The new screens and the practice's misses go into the report.
    static void reportTo(MainScene& main, PlayReport& report);
};

}  // namespace tonkerel
