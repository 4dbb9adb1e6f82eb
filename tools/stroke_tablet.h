// The stroke input of a canvas view: the tablet context of its host window (packet queue,
// driver packets, synthetic mouse packets) with the stroke correction on top.  Each canvas
// view makes one on first use and owns it.  GUI thread only.
#pragma once

#include "tools/stroke_correction.h"
#include "tablet/tablet_context.h"

namespace paint {

class c_tablet : public c_tablet_correction<c_tablet_base> {
public:
    explicit c_tablet(HWND window) : c_tablet_correction<c_tablet_base>(window) {}

    // The pump's replay interval: full corrected replays happen every replay_interval + 1 pumps.
    int replay_interval = 0;
    // Set while the pen's eraser end hovers (bit 0x10 of the last packet's status).
    unsigned char inverted = 0;
};

} // namespace paint
