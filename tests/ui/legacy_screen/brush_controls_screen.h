// The legacy brush-parameter controls as a person uses them, beside the running program: a part
// of the legacy screen test, run in its program start.
#pragma once

#include "tests/ui/legacy_screen/legacy_host.h"

namespace legacyhost {

// Shows the controls of the parameter factory, the tip and texture choosers and the simple
// panels' slider and check box in new rows, and drives them with xdotool: the size slider with
// its size circle on the canvas, the blend list, the tip choosers, the pressure curve, the
// Shift drag of the flat slider; then a change made in the Qt brush panel reaches them all.
void use_brush_controls(LegacyHost& host);

} // namespace legacyhost
