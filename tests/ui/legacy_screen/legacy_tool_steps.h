// The first-generation tool panel and tool option panel as a person uses them, in the legacy
// screen host beside the running program with a fresh picture: tool buttons pressed, mode
// buttons clicked, a pattern picked, a straight stroke and a fill that is not contiguous drawn
// on the canvas, and tools chosen in the Qt tool box, with keys and with a held temporary key,
// every change checked in the program's own tool box and tool option panel and on the grabs.
#pragma once

namespace legacyhost {

class LegacyHost;

// GoogleTest expectations; returns early (with a failure) when a step cannot go on.
void run_tool_steps(LegacyHost& host);

} // namespace legacyhost
