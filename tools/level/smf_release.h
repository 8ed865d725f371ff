// Frees a libsmf song in time linear in its size. smf_delete takes each track's events off
// one by one, the last first, and every removal searches the track's list from its start and
// renumbers what follows; tracks go the same way. That made freeing quadratic: 25 of the 28
// seconds a MIDI file of 200,000 notes took to convert. Here every event is detached from its
// track and every track from the song first, so libsmf frees each one at once.
// Depends on libsmf (not in this header: no header of ours includes it).
#pragma once

#include <memory>

struct smf_struct;

namespace tonkerel {

struct SmfRelease {
    void operator()(smf_struct* smf) const;
};

using SmfPointer = std::unique_ptr<smf_struct, SmfRelease>;

}  // namespace tonkerel
