#include "platform/mmsystem.h"

#include "platform/path_map.h"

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

namespace {
std::mutex g_sound_lock;
platform::sound_sink g_sound_sink;
}

namespace platform {
void set_sound_sink(sound_sink sink)
{
    std::lock_guard<std::mutex> g(g_sound_lock);
    g_sound_sink = std::move(sink);
}
}

BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags)
{
    (void)module;
    if (!sound || !(flags & SND_FILENAME))
        return FALSE;
    const std::string path = platform::to_system_path(sound);
    platform::sound_sink sink;
    {
        std::lock_guard<std::mutex> g(g_sound_lock);
        sink = g_sound_sink;
    }
    if (sink)
        sink(path);
    return TRUE;
}
