/*
 * Converts paths on a copy by swapping separators one for one, so "a\b" becomes "a/b" of equal
 * length; drive letters and letter case stay untouched.
 */
#include "platform/path_map.h"

namespace platform {

std::string to_system_path(const std::string& program_path)
{
    std::string p(program_path);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

std::string to_program_path(const std::string& system_path)
{
    std::string p(system_path);
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}

std::string to_native_path(const std::string& program_path)
{
    return to_system_path(program_path);
}

} // namespace platform
