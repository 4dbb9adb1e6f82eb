// The options of the binary options file ("\\qvconfig\\qvconfig.cfgb"), as other subsystems
// read them with their own defaults: "create_bak_file" (true) and "bak_file_folder" (empty)
// for the savers, and the thumbnail and preview options.
//
// The settings object installs its options file here when it has loaded it, and removes it
// before deleting it; until then every accessor gives its default.  A stored value that is not
// a number also gives the default.
#pragma once

#include <string>

namespace paint {
class c_config_file;
void set_app_options_file(c_config_file* file);
c_config_file* app_options_file();
}

int app_config_int(const std::string& key, int def);
bool app_config_bool(const std::string& key, bool def);
std::string app_config_string(const std::string& key, const std::string& def);
