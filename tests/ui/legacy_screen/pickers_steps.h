// The first-generation pick panels beside the running program, as a person uses them: the
// swatch grid, the tip grid, the named colour list, the letter-text list and the sample brush
// list, run by the legacy pickers screen test in its program start.
#pragma once

#include "tests/ui/legacy_screen/legacy_host.h"

// The five panels in new rows; clicks with xdotool, the main window's Qt colour and brush docks
// and the canvas checked against them; the swatch grid closed (its palette file written) and
// opened again as at the next start.
void legacy_picker_steps(legacyhost::LegacyHost& host);
