/*
 * Holds the toolkit's process-wide objects and hands them out through plain functions. sgui_init
 * creates the font, application and screen only where they are missing, so calling it again just
 * replaces the instance. A menu item's id is its index in the application's command table, which
 * execute_command uses to get back to the item and its click event.
 */
#include "toolkit/sgui/application.h"

#include "seams/app/app_seam.h"
#include "foundation/gdi_helpers.h"
#include "platform/winuser.h"
#include "toolkit/screen/screen.h"
#include "toolkit/sgui/menu_item.h"

#include <algorithm>

TApplication* Application = nullptr;

namespace {
HINSTANCE g_instance = nullptr;
HFONT g_font = nullptr;
TScreen* g_screen = nullptr;
activate_app_hook g_activate_hook = nullptr;
}

HINSTANCE toolkit_instance()
{
    return g_instance;
}

HFONT toolkit_font()
{
    return g_font;
}

void set_activate_app_hook(activate_app_hook hook)
{
    g_activate_hook = hook;
}

activate_app_hook get_activate_app_hook()
{
    return g_activate_hook;
}

void sgui_init(HINSTANCE instance)
{
    g_instance = instance;
    if (!g_font)
        g_font = create_font(6, 12, "ＭＳ 明朝", false, false);
    if (!Application)
        Application = new TApplication;
    if (!g_screen)
        g_screen = new TScreen;
}

void sgui_shutdown()
{
    // The pointers are nulled so that a later sgui_init builds new objects; the font is kept and
    // used again.
    delete g_screen;
    g_screen = nullptr;
    delete Application;
    Application = nullptr;
}

HBRUSH TAppImpl::get_brush(int32_t color)
{
    auto it = brushes_.find(color);
    if (it != brushes_.end())
        return it->second;
    // Made once per colour and then shared, so callers must not delete the handle.
    HBRUSH b = CreateSolidBrush(sys_color(color));
    brushes_[color] = b;
    return b;
}

TApplicationBase::TApplicationBase()
    : black_pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0))),
      red_pen(CreatePen(PS_SOLID, 1, RGB(255, 0, 0))),
      dark_pen(CreatePen(PS_SOLID, 1, 0x141414)),
      light_pen(CreatePen(PS_SOLID, 1, 0xF0F0F0))
{
}

TApplication::TApplication() : impl(new TAppImpl)
{
    // A null slot means a free id to register_item, and the array has no initializer of its own.
    std::fill(command_items, command_items + COMMAND_SLOTS, nullptr);
}

TApplication::~TApplication()
{
    active = false;
    delete impl;
}

void TApplication::register_item(TMenuItem* item)
{
    if (!item)
        return;
    // Freed ids are used again: with 1000 and 1002 taken, the next item gets 1001.
    for (int i = FIRST_COMMAND_ID; i < COMMAND_SLOTS; ++i)
        if (!command_items[i]) {
            command_items[i] = item;
            item->command_id = i;
            return;
        }
    item->command_id = -1;
}

void TApplication::unregister_item(TMenuItem* item)
{
    if (!item || item->command_id < 0 || item->command_id >= COMMAND_SLOTS)
        return;
    // The item keeps its id after this call, so a repeated call must not clear a slot since given
    // to another item.
    if (command_items[item->command_id] == item)
        command_items[item->command_id] = nullptr;
}

TMenuItem* TApplication::command_item(int id) const
{
    return id >= 0 && id < COMMAND_SLOTS ? command_items[id] : nullptr;
}

int TApplication::execute_command(int id)
{
    TMenuItem* item = command_item(id);
    if (!item || !item->on_click.is_set())
        return 0;
    return item->on_click.invoke(item);
}

int TApplication::message_box(const std::string& text, const std::string& caption, UINT style)
{
    return toolkit_message_box(text, caption, style);
}

void TApplication::show_message(const std::string& text)
{
    if (Application)
        Application->message_box(text, "", 0);
}

void TApplication::quit()
{
    PostQuitMessage(0);
}

int toolkit_message_box(const std::string& text, const std::string& caption, UINT style)
{
    // The seam takes the caption before the text, the reverse of this function.
    if (paint::seams().program)
        return paint::program_seam().message_box(caption, text, static_cast<int>(style));
    return message_box(text, caption, style);
}

int toolkit_next_random()
{
    if (!Application)
        return 0;
    int32_t& index = Application->random_index;
    // The index moves before the read, so from 0 the first answer uses entry 1; 32767 wraps to 0.
    // A negative index can leave a negative remainder, which the next check resets to 0.
    index = (index + 1) % RANDOM_TABLE_SIZE;
    if (index < 0)
        index = 0;
    return 2 * toolkit_random_table[index];
}
