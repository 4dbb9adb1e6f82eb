// The settings files that the settings object owns, as the rest of the foundation reaches them.
#pragma once

namespace paint {
class c_config_file;
}

// The main settings file ("\\config\\qv.cfg") and the layout settings file of the settings
// object; null while there is no settings object.
paint::c_config_file* get_main_config_file();
paint::c_config_file* get_layout_config_file();

namespace paint {
// Called by the settings object when it has created its files, and with nulls before it
// deletes them.  Tests install files of their own the same way.
void set_app_config_files(c_config_file* main, c_config_file* layout);
}
