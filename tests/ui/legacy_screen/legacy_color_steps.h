// The first-generation colour controls beside the running program, as a person uses them: run
// by the legacy screen test after its own steps, in the same program start.
#pragma once

#include "tests/ui/legacy_screen/legacy_host.h"

// The RGB and HSV slider panels, an HSV host of size 160 and the foreground and background
// swatches in new rows; clicks and drags on them with xdotool, the main window's colour docks
// and canvas checked against them, the style switch run through the command dispatcher.
void legacy_color_steps(legacyhost::LegacyHost& host);
