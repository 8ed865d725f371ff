#include "tools/level/smf_release.h"

// smf.h includes glib.h inside its extern "C" block, where glib's C++ templates do not
// compile; glib comes first, and its include guard keeps the second inclusion out.
#include <glib.h>
#include <smf.h>

namespace tonkerel {
namespace {

// An event or track whose owner pointer is null is freed without being looked for in its
// owner's list; the lists are then emptied in one step.
void releaseTrack(smf_track_t* track) {
    GPtrArray* events = track->events_array;
    for (guint i = 0; i < events->len; ++i) {
        auto* event = static_cast<smf_event_t*>(g_ptr_array_index(events, i));
        event->track = nullptr;
        smf_event_delete(event);
    }
    g_ptr_array_set_size(events, 0);
    track->number_of_events = 0;
    track->smf = nullptr;
    smf_track_delete(track);
}

}  // namespace

void SmfRelease::operator()(smf_struct* smf) const {
    if (!smf) return;
    GPtrArray* tracks = smf->tracks_array;
    for (guint i = 0; i < tracks->len; ++i)
        releaseTrack(static_cast<smf_track_t*>(g_ptr_array_index(tracks, i)));
    g_ptr_array_set_size(tracks, 0);
    smf->number_of_tracks = 0;
    smf_delete(smf);
}

}  // namespace tonkerel
