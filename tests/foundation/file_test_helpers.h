// Helpers for the tests of files, streams and settings.
#pragma once

#include "platform/winbase.h"

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace qvtest {

// The text of the bare-text exception the call throws, or "" when it throws none.
template <class F>
std::string thrown_text(F&& f)
{
    try {
        f();
    } catch (const char* text) {
        return text;
    }
    return "";
}

inline void put_file(const std::string& system_path, const std::string& content)
{
    std::ofstream(system_path, std::ios::binary) << content;
}

inline std::string file_content(const std::string& system_path)
{
    std::ifstream in(system_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& system_path)
{
    struct stat st;
    return ::stat(system_path.c_str(), &st) == 0;
}

inline long long size_on_disk(const std::string& system_path)
{
    struct stat st;
    return ::stat(system_path.c_str(), &st) == 0 ? st.st_size : -1;
}

// A device that fills up after `bytes` more bytes, for the scope of the object.
struct WriteLimit {
    explicit WriteLimit(long long bytes) { platform::set_write_limit(bytes); }
    ~WriteLimit() { platform::set_write_limit(-1); }
};

} // namespace qvtest
