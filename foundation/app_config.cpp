/*
 * Answers option lookups by key through one shared file pointer, or with the caller's default
 * while that pointer is null.
 */
#include "foundation/app_config.h"

#include "foundation/config_file.h"

namespace {
paint::c_config_file* g_options = nullptr;
}

namespace paint {

void set_app_options_file(c_config_file* file)
{
    // The file replaced here is not deleted; passing null sends later lookups back to their
    // defaults.
    g_options = file;
}

c_config_file* app_options_file()
{
    return g_options;
}

} // namespace paint

int app_config_int(const std::string& key, int def)
{
    return g_options ? g_options->get_int_or(key, def) : def;
}

bool app_config_bool(const std::string& key, bool def)
{
    return g_options ? g_options->get_bool_or(key, def) : def;
}

std::string app_config_string(const std::string& key, const std::string& def)
{
    return g_options ? g_options->get_string(key, def) : def;
}
