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

    // A new stroke also starts the pump afresh.
    void begin_stroke() override
    {
        pump_calls = 0;
        replay_start = 0;
        c_tablet_correction<c_tablet_base>::begin_stroke();
    }

    // The pump's replay interval: full corrected replays happen every replay_interval + 1 pumps.
    int replay_interval = 0;
    // The pump's state within a stroke: pumps since the last full corrected replay, and the
    // packet from which the next provisional replay draws the raw packets.
    int pump_calls = 0;
    int replay_start = 0;
    // Set while the pen's eraser end hovers (bit 0x10 of the last packet's status).
    unsigned char inverted = 0;
};

} // namespace paint
