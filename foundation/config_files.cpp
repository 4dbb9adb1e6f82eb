/*
 * Keeps two borrowed settings-file pointers, null until set_app_config_files stores them; the
 * getters return them unchecked, so callers must expect null.
 */
#include "foundation/config_files.h"

namespace {
paint::c_config_file* g_main_config = nullptr;
paint::c_config_file* g_layout_config = nullptr;
}

paint::c_config_file* get_main_config_file()
{
    return g_main_config;
}

paint::c_config_file* get_layout_config_file()
{
    return g_layout_config;
}

namespace paint {
void set_app_config_files(c_config_file* main, c_config_file* layout)
{
    g_main_config = main;
    g_layout_config = layout;
}
} // namespace paint
