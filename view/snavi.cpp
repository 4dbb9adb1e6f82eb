/*
 * Loads an optional 3D-mouse driver at run time and publishes its functions through process-wide
 * pointers, which callers must test before use. load_snavi builds the default path;
 * load_snavi_from then checks the file, loads it, binds the entries and starts the driver, in that
 * order.
 */
#include "view/snavi.h"

#include "foundation/files.h"
#include "platform/libloader.h"
#include "seams/app/program_seam.h"

namespace paint {

snavi_init_fn snavi_init = nullptr;
snavi_event_filter_fn snavi_event_filter = nullptr;
snavi_get_event_type_fn snavi_get_event_type = nullptr;
snavi_get_motion_data_fn snavi_get_motion_data = nullptr;
snavi_get_button_number_fn snavi_get_button_number = nullptr;
void* snavi_module = nullptr;

namespace {
template <class F>
F bind_entry(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(GetProcAddress(module, name));
}
} // namespace

void load_snavi_from(const std::string& path, void* window)
{
    // The name is translated before the existence test, so that the test and the load use the same
    // file.
    const std::string file = platform::shared_object_name(path);
    if (!file_exists(file))
        return;
    HMODULE module = LoadLibraryExA(file.c_str(), nullptr, 0);
    if (module) {
        snavi_module = module;
        snavi_init = bind_entry<snavi_init_fn>(module, "snavi_init");
        snavi_event_filter = bind_entry<snavi_event_filter_fn>(module, "snavi_event_filter");
        snavi_get_event_type = bind_entry<snavi_get_event_type_fn>(module, "snavi_get_event_type");
        snavi_get_motion_data = bind_entry<snavi_get_motion_data_fn>(module, "snavi_get_motion_data");
        snavi_get_button_number = bind_entry<snavi_get_button_number_fn>(module, "snavi_get_button_number");
    }
    // The module is tested too, because after a failed load snavi_init may still hold an earlier
    // driver's entry.
    if (module && snavi_init)
        snavi_init(window);
}

void load_snavi(HWND window)
{
    load_snavi_from(get_plugin_dir() + "\\qv_snavi.dll", window);
}

bool snavi_filter_bound()
{
    // The button entry is not covered here, so its users must test it themselves.
    return snavi_event_filter && snavi_get_event_type && snavi_get_motion_data;
}

} // namespace paint
