// Every level shipped under the content's "Level/" folder, named by its file, whatever the
// catalogue lists: what the tests and benchmarks play.
#pragma once

#include <string>
#include <vector>

#include "gameplay/song_file_lookup.h"

namespace engine {
class Resources;
}

namespace tonkerel {

class ShippedLevels : public SongFileLookup {
public:
    explicit ShippedLevels(const engine::Resources& resources);

    std::optional<std::string> fileIdOf(const std::string& songId) const override;
    const std::vector<std::string>& ids() const { return ids_; }

private:
    std::vector<std::string> ids_;
};

}  // namespace tonkerel
