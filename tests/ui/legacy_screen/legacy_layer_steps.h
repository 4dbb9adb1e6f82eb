// The first-generation layer strips, layer list and alpha channel list as a person uses them,
// in the legacy screen host beside the running program: a picture with Japanese names, a
// folder, a clipped and a hidden layer is opened, and every click, drag and pick on the legacy
// controls is checked on the screen grab, in the program's own layer panel and on its canvas.
// Runs inside the host's one program start, after the basic controls' steps.
#pragma once

namespace legacyhost {

class LegacyHost;

// GoogleTest expectations; returns early (with a failure) when a step cannot go on.
void run_layer_steps(LegacyHost& host);

} // namespace legacyhost
