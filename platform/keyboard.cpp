#include "platform/keyboard.h"

#include <mutex>

namespace {

std::mutex g_keys_lock;
bool g_down[256];
bool g_toggled[256];

void set_one(int vk, bool down)
{
    if (down && !g_down[vk])
        g_toggled[vk] = !g_toggled[vk];
    g_down[vk] = down;
}

// The generic key of a left or right key, or 0.
int generic_of(int vk)
{
    switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return 0;
    }
}

} // namespace

SHORT GetKeyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    std::lock_guard<std::mutex> g(g_keys_lock);
    unsigned v = (g_down[vk] ? 0x8000u : 0u) | (g_toggled[vk] ? 1u : 0u);
    return static_cast<SHORT>(static_cast<uint16_t>(v));
}

SHORT GetAsyncKeyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    std::lock_guard<std::mutex> g(g_keys_lock);
    return static_cast<SHORT>(static_cast<uint16_t>(g_down[vk] ? 0x8000u : 0u));
}

namespace platform {

void set_key_down(int vk, bool down)
{
    if (vk < 0 || vk > 255)
        return;
    std::lock_guard<std::mutex> g(g_keys_lock);
    set_one(vk, down);
    if (int generic = generic_of(vk)) {
        int left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        set_one(generic, g_down[left] || g_down[left + 1]);
    }
}

void clear_key_states()
{
    std::lock_guard<std::mutex> g(g_keys_lock);
    for (int i = 0; i < 256; ++i)
        g_down[i] = g_toggled[i] = false;
}

} // namespace platform
