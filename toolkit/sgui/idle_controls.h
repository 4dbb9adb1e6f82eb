// The toolkit controls whose `idle` the application's idle pass calls: registered by the controls
// themselves (navigator, sub view, layer view hosts) and read by the application.
#pragma once

#include <vector>

namespace sgui {
class TWinControl2;
class TGraphicControl2;
}

// A control is registered at most once; removing one that is not registered does nothing.
void app_add_idle_control(sgui::TWinControl2* control);
void app_remove_idle_control(sgui::TWinControl2* control);
void app_add_idle_graphic(sgui::TGraphicControl2* control);
void app_remove_idle_graphic(sgui::TGraphicControl2* control);

// The registered controls in registration order, for the idle pass.
const std::vector<sgui::TWinControl2*>& idle_controls();
const std::vector<sgui::TGraphicControl2*>& idle_graphics();
