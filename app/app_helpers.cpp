#include "app/app_helpers.h"

#include <cstdint>
#include <vector>

namespace paint {

namespace {

// Every number from 0 to 32767 once: the four first entries fixed, the rest a shuffle by a
// fixed linear congruential sequence, so the order is the same in every run.
const std::vector<uint16_t>& random_table()
{
    static const std::vector<uint16_t> table = [] {
        std::vector<uint16_t> t;
        t.reserve(32768);
        const uint16_t head[4] = {24258, 5578, 29245, 16213};
        std::vector<bool> used(32768, false);
        for (uint16_t v : head) {
            t.push_back(v);
            used[v] = true;
        }
        std::vector<uint16_t> rest;
        for (int v = 0; v < 32768; ++v)
            if (!used[static_cast<std::size_t>(v)])
                rest.push_back(static_cast<uint16_t>(v));
        uint32_t seed = 12345;
        for (std::size_t i = rest.size(); i > 1; --i) {
            seed = seed * 1103515245u + 12345u;
            std::size_t j = (seed >> 8) % i;
            std::swap(rest[i - 1], rest[j]);
        }
        t.insert(t.end(), rest.begin(), rest.end());
        return t;
    }();
    return table;
}

int g_random_index = 0;

} // namespace

int toolkit_next_random()
{
    g_random_index = (g_random_index + 1) & 32767;
    return random_table()[static_cast<std::size_t>(g_random_index)] * 2;
}

void toolkit_reset_random()
{
    g_random_index = 0;
}

bool is_plain_key(int vk)
{
    return !(vk >= 16 && vk <= 18) && vk != 32;
}

} // namespace paint
