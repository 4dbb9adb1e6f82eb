#include "platform/mmsystem.h"

#include <chrono>
#include <mutex>

namespace {
std::mutex g_clock_lock;
std::function<DWORD()> g_time_source;
}

namespace platform {
void set_time_source(std::function<DWORD()> source)
{
    std::lock_guard<std::mutex> g(g_clock_lock);
    g_time_source = std::move(source);
}
}

DWORD timeGetTime()
{
    {
        std::lock_guard<std::mutex> g(g_clock_lock);
        if (g_time_source)
            return g_time_source();
    }
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<DWORD>(static_cast<uint64_t>(ms));
}
