// The legacy brush set controls and simple panels as a person uses them, beside the running
// program: the steps of the legacy brush-set screen test, in its program start.
#pragma once

#include "tests/ui/legacy_screen/legacy_host.h"

namespace legacyhost {

// Opens a copy of the corpus picture with Japanese layer names, shows a simple panel (width
// 200) and a brush set panel (width 300) in new rows, and drives them with xdotool: the brush
// block's size slider, the brush and colour page tabs, an RGB slider, a set row, a named slot
// (tool, colour and layer applied), a Ctrl + Shift click that registers the current brush
// through the program's dialog, and a set row dragged below another; the Qt brush, colour,
// tool, layer and brush set panels are checked against them, and the sets' files after.
void brush_sets_steps(LegacyHost& host);

} // namespace legacyhost
