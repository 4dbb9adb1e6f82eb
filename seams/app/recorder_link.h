// The external recorder's link, as the brush engine reaches it (slot `recorder` of the seam
// table).
#pragma once

#include "seams/app/seams.h"

namespace paint {

class c_recorder_link {
public:
    // Whether the link is switched on, and the notice the brush engine sends at the end of
    // every paint operation while it is.
    virtual bool recorder_enabled() = 0;
    virtual void recorder_notify() = 0;

protected:
    ~c_recorder_link() = default;
};

// The installed link; throws "program error" when none is installed.
inline c_recorder_link& recorder_link()
{
    return require_seam(seams().recorder, "recorder");
}

} // namespace paint
