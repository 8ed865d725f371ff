/*
 * Matches a text against an ordered list of keys and hands back a reference to the picture at the
 * matching index. Changing the keys needs a fresh drawing pass, because lookups read only the
 * stored pictures.
 */
#include "screens/avatar_provider.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace tonkerel {
namespace {

// What a provider without pictures answers: still a finished tile.
const AvatarPicture kFallback = AvatarPicture::drawnFrom("");

}  // namespace

engine::Handle<AvatarProvider> AvatarProvider::instance_;

void AvatarProvider::awake() {
    instance_ = this;
}

void AvatarProvider::drawPicturesForKeys() {
    avatarPictures.clear();
    avatarPictures.reserve(avatarKeys.size());
    for (const std::string& key : avatarKeys)
        avatarPictures.push_back(AvatarPicture::drawnFrom(key));
}

const AvatarPicture& AvatarProvider::getAvatar(std::string_view text) const {
    if (avatarPictures.empty()) {
        if (!warnedNoPictures_) {
            engine::Log::warning("AvatarProvider on '" + gameObject().name() +
                                 "' has no pictures; avatars show the plain tile");
            warnedNoPictures_ = true;
        }
        return kFallback;
    }
    // Order decides between overlapping keys: with "song1" listed before "song12", the text
    // "song12" gets the picture of "song1". The double bound stops at the shorter list when the
    // two differ in length.
    for (std::size_t i = 0; i < avatarKeys.size() && i < avatarPictures.size(); ++i) {
        // A blank key would claim every song.
        if (!avatarKeys[i].empty() && text.find(avatarKeys[i]) != std::string_view::npos)
            return avatarPictures[i];
    }
    return avatarPictures.front();
}

}  // namespace tonkerel
