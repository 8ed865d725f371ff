// The picture lookup for song avatars: keys and pictures in two lists, key i belonging to
// picture i; a text (a song id) gets the picture of the first key it contains, and picture 0
// when it contains none. drawPicturesForKeys() draws each key's picture in code from the key
// itself, so giving it the song ids as keys gives every song its own avatar. One provider is
// published for the song cards when it is made. Depends on AvatarPicture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "screens/avatar_picture.h"

namespace tonkerel {

class AvatarProvider : public engine::Component {
public:
    // The provider made last and still alive, or null.
    static AvatarProvider* instance() { return instance_.get(); }

    std::vector<std::string> avatarKeys;
    std::vector<AvatarPicture> avatarPictures;

    // Replaces the pictures with one drawn from each key, in the keys' order.
    void drawPicturesForKeys();

    const AvatarPicture& getAvatar(std::string_view text) const;

protected:
    void awake() override;

private:
    static engine::Handle<AvatarProvider> instance_;
    mutable bool warnedNoPictures_ = false;
};

}  // namespace tonkerel
