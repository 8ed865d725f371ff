// The sound manager's resource folders and preference keys. The keys are its own, apart from
// the player's music and sound switches of the progress store.
#pragma once

namespace tonkerel {

struct SoundManagerKeys {
    static constexpr const char* kBackgroundFolder = "Audio/";
    static constexpr const char* kSfxFolder = "Audio/";
    static constexpr const char* kVoiceFolder = "Audio/";

    static constexpr const char* kMusicVolumeKey = "MUSIC_VOLUME_KEY";
    static constexpr const char* kSfxVolumeKey = "SFX_VOLUME_KEY";
    static constexpr const char* kVoiceVolumeKey = "VOICES_VOLUME_KEY";
    // A float: 1 loops, 0 does not.
    static constexpr const char* kLoopKey = "BGM_ISLOOP_KEY";
    static constexpr const char* kAllSoundKey = "ALL_SOUND_KEY";
};

}  // namespace tonkerel
