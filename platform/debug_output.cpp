/*
 * Passes each non-null text to an optional hook and, with QV_DEBUG set, to standard error, under
 * one mutex.
 */
#include "platform/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
std::mutex g_debug_lock;
std::function<void(const std::string&)> g_debug_hook;
}

namespace platform {
void set_debug_output_hook(std::function<void(const std::string&)> hook)
{
    std::lock_guard<std::mutex> g(g_debug_lock);
    g_debug_hook = std::move(hook);
}
}

void OutputDebugStringA(const char* text)
{
    if (!text)
        return;
    std::lock_guard<std::mutex> g(g_debug_lock);
    if (g_debug_hook)
        g_debug_hook(text);
    // Read once, on the first call with text; later changes to the environment have no effect.
    static const bool to_stderr = std::getenv("QV_DEBUG") != nullptr;
    if (to_stderr) {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}
