// What a clip of the sound manager is for; each kind has its own resource folder and volume.
#pragma once

namespace tonkerel {

enum class SoundType { Background = 0, Voice = 1, SFX = 2 };

}  // namespace tonkerel
