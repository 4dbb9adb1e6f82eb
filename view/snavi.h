// The 3D-mouse driver binding.  Main window 0 calls load_snavi as the last step of its
// construction: the driver "plugin64\\qv_snavi.dll" under the program folder ("qv_snavi.so"
// here) is loaded when present, its five entry points are bound by name into the process-wide
// pointers below and the driver is introduced to the window.  The module is never freed.
// The application's native event filter (app/native_filter.h) feeds the driver through them.
#pragma once

#include "platform/snavi_driver.h"
#include "platform/window.h"

#include <string>

namespace paint {

// Null until a driver exporting them was loaded; each null when the driver lacks it.
extern snavi_init_fn snavi_init;
extern snavi_event_filter_fn snavi_event_filter;
extern snavi_get_event_type_fn snavi_get_event_type;
extern snavi_get_motion_data_fn snavi_get_motion_data;
extern snavi_get_button_number_fn snavi_get_button_number;
// The driver's module handle; null until loaded.
extern void* snavi_module;

// Loads and binds the driver from the program's plug-in folder and calls snavi_init with the
// window; nothing at all (no message either) when the driver file is absent.  Loading again
// binds again: the same module, the pointers set anew.
void load_snavi(HWND window);
// The same from a driver path in program form (".dll" names the ".so").
void load_snavi_from(const std::string& path, void* window);
// Whether the filter may use the driver: its filter, event-type and motion entries are bound.
bool snavi_filter_bound();

} // namespace paint
