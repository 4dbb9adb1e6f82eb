/*
 * Answers folder queries from two overrides. The data folder falls back to the program folder, so
 * overriding the latter moves both, and that falls back to the executable's folder, looked up once
 * and cached.
 */
#include "app/services/app_dirs.h"

#include "platform/winbase.h"

#include <vector>

namespace {
std::string g_app_dir_override;
std::string g_data_dir_override;

std::string executable_dir()
{
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            return std::string();
        // A count equal to the buffer size means the path was cut off; the buffer then doubles,
        // from 260 to 520, and the call is repeated.
        if (n < buf.size())
            break;
        buf.resize(buf.size() * 2);
    }
    std::string path(buf.data());
    size_t last = path.rfind('\\');
    return last == std::string::npos ? std::string() : path.substr(0, last);
}
} // namespace

std::string get_app_dir()
{
    if (!g_app_dir_override.empty())
        return g_app_dir_override;
    static const std::string dir = executable_dir();
    return dir;
}

std::string get_data_dir()
{
    return g_data_dir_override.empty() ? get_app_dir() : g_data_dir_override;
}

namespace paint {

void set_app_dir_override(const std::string& dir)
{
    g_app_dir_override = dir;
}

void set_data_dir_override(const std::string& dir)
{
    g_data_dir_override = dir;
}

} // namespace paint
