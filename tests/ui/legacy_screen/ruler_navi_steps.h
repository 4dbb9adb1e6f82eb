// The ruler angle control, the ruler list with its add button and the navigator panel as a
// person uses them beside the running program, in the legacy screen host's program start.
#pragma once

namespace legacyhost {

class LegacyHost;

// Adds the controls to the host's column and drives them; expects the host's fresh picture to
// be active.
void ruler_and_navigator_steps(LegacyHost& host);

} // namespace legacyhost
