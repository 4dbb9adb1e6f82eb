/*
 * Answers the local time from a replaceable source, or from localtime_r when none is set.
 */
#include "platform/local_time.h"

#include <mutex>
#include <utility>

namespace {
std::mutex g_lock;

std::function<std::tm()>& source()
{
    static auto* s = new std::function<std::tm()>;
    return *s;
}
} // namespace

namespace platform {

std::tm local_time_now()
{
    // Copied under the lock but called outside it, so the source may itself call
    // set_local_time_source.
    std::function<std::tm()> s;
    {
        std::lock_guard<std::mutex> g(g_lock);
        s = source();
    }
    if (s)
        return s();
    std::time_t now = std::time(nullptr);
    std::tm out{};
    localtime_r(&now, &out);
    return out;
}

void set_local_time_source(std::function<std::tm()> s)
{
    std::lock_guard<std::mutex> g(g_lock);
    source() = std::move(s);
}

} // namespace platform
