// System memory status (GlobalMemoryStatus), read from /proc/meminfo.
#pragma once

#include "platform/win_types.h"

#include <functional>
#include <string>

typedef size_t SIZE_T;

struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;     // percent of physical memory in use, 0 to 100
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile; // physical memory plus swap (the commit limit)
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;  // the process's user address space
    SIZE_T dwAvailVirtual;
};

// Fills the record. The memory load is MemAvailable against MemTotal; without MemAvailable
// (very old kernels) MemFree plus Buffers and Cached stand in for it.
void GlobalMemoryStatus(MEMORYSTATUS* status);

namespace platform {
// Replace the text of /proc/meminfo (tests); an empty function restores the real file.
void set_meminfo_source(std::function<std::string()> source);
}
