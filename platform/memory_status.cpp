/*
 * Fills a MEMORYSTATUS from the text of /proc/meminfo, which a source set under the lock can
 * replace. The text is fetched once for each call, so the physical and swap figures come from one
 * snapshot. Missing fields arrive as -1 and are turned into usable sizes before any unsigned
 * conversion.
 */
#include "platform/memory_status.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {
std::mutex g_meminfo_lock;
std::function<std::string()> g_meminfo_source;

std::string read_text_file(const char* path)
{
    std::ifstream in(path);
    if (!in)
        return std::string();
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string meminfo_text()
{
    {
        // The source runs with the lock held, so it must not call set_meminfo_source or
        // GlobalMemoryStatus: the mutex is not recursive.
        std::lock_guard<std::mutex> g(g_meminfo_lock);
        if (g_meminfo_source)
            return g_meminfo_source();
    }
    return read_text_file("/proc/meminfo");
}

// The value of "name:" in kB text form, in bytes; -1 when the line is missing.
long long field_bytes(const std::string& text, const char* name)
{
    std::size_t len = std::strlen(name);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        // The name must begin the line and be followed at once by the colon, so "Cached" does not
        // match the "SwapCached:" line.
        if (end - pos > len && text.compare(pos, len, name) == 0 && text[pos + len] == ':') {
            unsigned long long kb = 0;
            // The scan skips the padding blanks and stops before the unit: "MemTotal:   16 kB"
            // gives 16 * 1024 = 16384.
            if (std::sscanf(text.c_str() + pos + len + 1, "%llu", &kb) == 1)
                return static_cast<long long>(kb * 1024ull);
            return -1;
        }
        pos = end + 1;
    }
    return -1;
}

// The x86-64 user address space as Windows reports it (128 TiB less 128 KiB).
constexpr unsigned long long USER_ADDRESS_SPACE = 0x7FFFFFFE0000ull;
}

namespace platform {
void set_meminfo_source(std::function<std::string()> source)
{
    std::lock_guard<std::mutex> g(g_meminfo_lock);
    g_meminfo_source = std::move(source);
}
}

void GlobalMemoryStatus(MEMORYSTATUS* status)
{
    if (!status)
        return;
    std::memset(status, 0, sizeof *status);
    status->dwLength = sizeof *status;

    std::string text = meminfo_text();
    long long total = field_bytes(text, "MemTotal");
    long long avail = field_bytes(text, "MemAvailable");
    // Each missing part of the estimate counts as 0, so -1 never lowers the sum.
    if (avail < 0) {
        long long free_b = field_bytes(text, "MemFree");
        long long buffers = field_bytes(text, "Buffers");
        long long cached = field_bytes(text, "Cached");
        avail = (free_b > 0 ? free_b : 0) + (buffers > 0 ? buffers : 0) + (cached > 0 ? cached : 0);
    }
    if (total < 0)
        total = 0;
    // Keeps total - avail from going negative, and so the load within 0 to 100.
    if (avail > total)
        avail = total;
    long long swap_total = field_bytes(text, "SwapTotal");
    long long swap_free = field_bytes(text, "SwapFree");
    if (swap_total < 0)
        swap_total = 0;
    // Free swap is brought into 0 to swap_total: a missing line gives 0, too large a value gives
    // the total.
    if (swap_free < 0 || swap_free > swap_total)
        swap_free = swap_free < 0 ? 0 : swap_total;

    status->dwTotalPhys = static_cast<SIZE_T>(total);
    status->dwAvailPhys = static_cast<SIZE_T>(avail);
    // The division truncates: total 1000 and avail 255 give 74500 / 1000 = 74. A total of 0 would
    // divide by zero, hence the test.
    status->dwMemoryLoad = total > 0 ? static_cast<DWORD>((total - avail) * 100 / total) : 0;
    status->dwTotalPageFile = static_cast<SIZE_T>(total + swap_total);
    status->dwAvailPageFile = static_cast<SIZE_T>(avail + swap_free);

    // Virtual: the address space less what the process has mapped.
    long long mapped = field_bytes(read_text_file("/proc/self/status"), "VmSize");
    status->dwTotalVirtual = static_cast<SIZE_T>(USER_ADDRESS_SPACE);
    unsigned long long used = mapped > 0 ? static_cast<unsigned long long>(mapped) : 0;
    status->dwAvailVirtual = static_cast<SIZE_T>(used < USER_ADDRESS_SPACE ? USER_ADDRESS_SPACE - used : 0);
}
