#include "platform/keyboard.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// Set once a test has set key states: async_key_down answers from the table from then on.
std::atomic<bool> g_table_only{false};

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
    g_table_only = true;
    std::lock_guard<std::mutex> g(g_keys_lock);
    for (int i = 0; i < 256; ++i)
        g_down[i] = g_toggled[i] = false;
}

} // namespace platform

// ---- The X server's key map ---------------------------------------------------------------
//
// The table above is fed by the application's event filter, so it stands still while a script
// runs inside a command.  On the xcb platform the layer opens a connection of its own to the
// display (once, at the first question) and asks the server which keys are down.

namespace {

// The X keysym of a virtual key; 0 for a key without one here.
unsigned keysym_of(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<unsigned>(vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9')
        return static_cast<unsigned>(vk);
    switch (vk) {
    case VK_ESCAPE: return 0xff1b;
    case VK_SPACE: return 0x20;
    case VK_SHIFT: case VK_LSHIFT: return 0xffe1;
    case VK_RSHIFT: return 0xffe2;
    case VK_CONTROL: case VK_LCONTROL: return 0xffe3;
    case VK_RCONTROL: return 0xffe4;
    case VK_MENU: case VK_LMENU: return 0xffe9;
    case VK_RMENU: return 0xffea;
    default: return 0;
    }
}

class x_key_map {
public:
    ~x_key_map()
    {
        if (connection_)
            xcb_disconnect(connection_);
    }

    // -1 when the server cannot be asked (no display, no keycode for the key), else 0 or 1.
    int key_down(unsigned keysym)
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!open())
            return -1;
        std::vector<unsigned char> codes = keycodes_of(keysym);
        if (codes.empty())
            return -1;
        xcb_query_keymap_reply_t* reply =
            xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr);
        if (!reply)
            return -1;
        bool down = false;
        for (unsigned char code : codes)
            down = down || (reply->keys[code / 8] & (1u << (code % 8))) != 0;
        free(reply);
        return down ? 1 : 0;
    }

private:
    bool open()
    {
        if (connection_)
            return !xcb_connection_has_error(connection_);
        if (tried_)
            return false;
        tried_ = true;
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            return false;
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        first_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr);
        if (!reply)
            return false;
        per_code_ = reply->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int n = xcb_get_keyboard_mapping_keysyms_length(reply);
        keysyms_.assign(syms, syms + n);
        free(reply);
        return true;
    }

    std::vector<unsigned char> keycodes_of(unsigned keysym) const
    {
        std::vector<unsigned char> codes;
        if (per_code_ == 0)
            return codes;
        for (std::size_t i = 0; i < keysyms_.size(); ++i)
            if (keysyms_[i] == keysym)
                codes.push_back(static_cast<unsigned char>(first_ + i / per_code_));
        return codes;
    }

    std::mutex lock_;
    xcb_connection_t* connection_ = nullptr;
    bool tried_ = false;
    unsigned first_ = 0;
    unsigned per_code_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
};

bool on_x11_screen()
{
    return QGuiApplication::instance() && QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

namespace platform {

bool async_key_down(int vk)
{
    if (!g_table_only && on_x11_screen()) {
        if (unsigned keysym = keysym_of(vk)) {
            static x_key_map* map = new x_key_map;
            const int down = map->key_down(keysym);
            if (down >= 0)
                return down != 0;
        }
    }
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

} // namespace platform
