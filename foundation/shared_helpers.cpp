/*
 * Widens 8-bit colours to 16-bit channels and reads the system memory status into plain ints.
 */
#include "foundation/shared_helpers.h"

#include "platform/memory_status.h"

paint::Rgb16 rgb16_from_rgb8(const paint::Rgb& c)
{
    paint::Rgb16 r;
    r.r = static_cast<uint16_t>(c.r << 8);
    r.g = static_cast<uint16_t>(c.g << 8);
    r.b = static_cast<uint16_t>(c.b << 8);
    return r;
}

void get_memory_status(int& load, int& total_phys, int& avail_phys, int& total_page,
                       int& avail_page, int& total_virtual, int& avail_virtual)
{
    MEMORYSTATUS ms;
    GlobalMemoryStatus(&ms);
    // Keeps the low 32 bits, so large counts come out negative or wrapped: 3 GB gives -1073741824
    // and 4 GB gives 0.
    auto low32 = [](SIZE_T v) { return static_cast<int>(static_cast<uint32_t>(v)); };
    load = static_cast<int>(ms.dwMemoryLoad);
    total_phys = low32(ms.dwTotalPhys);
    avail_phys = low32(ms.dwAvailPhys);
    total_page = low32(ms.dwTotalPageFile);
    avail_page = low32(ms.dwAvailPageFile);
    total_virtual = low32(ms.dwTotalVirtual);
    avail_virtual = low32(ms.dwAvailVirtual);
}
