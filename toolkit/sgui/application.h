// The toolkit's process-wide objects: the module instance, the toolkit font, the application
// object with its stock pens, command table and system-colour brushes, and the screen object;
// the message boxes shown through the toolkit; the event closure of menu items and panels; and
// the toolkit's pseudo-random sequence.
#pragma once

#include "platform/gdi_draw.h"
#include "platform/window.h"

#include <cstdint>
#include <map>
#include <string>

class TMenuItem;

// A callback: function (object, sender).
struct TEvent {
    using function_type = int (*)(void* object, void* sender);
    TEvent() = default;
    TEvent(function_type f, void* o) : function(f), object(o) {}
    bool is_set() const { return function && object; }
    // Calls the function when both parts are set; its answer, else 0.
    int invoke(void* sender) const { return is_set() ? function(object, sender) : 0; }

    function_type function = nullptr;
    void* object = nullptr;
};

// The cache of brushes by toolkit colour; the brushes live as long as the process.
class TAppImpl {
public:
    TAppImpl() = default;
    virtual ~TAppImpl() = default;
    TAppImpl(const TAppImpl&) = delete;
    TAppImpl& operator=(const TAppImpl&) = delete;
    HBRUSH get_brush(int32_t color);

private:
    std::map<int32_t, HBRUSH> brushes_;
};

class TApplicationBase {
public:
    TApplicationBase();
    virtual ~TApplicationBase() = default;
    TApplicationBase(const TApplicationBase&) = delete;
    TApplicationBase& operator=(const TApplicationBase&) = delete;

    HPEN black_pen;   // COLORREF 0x000000
    HPEN red_pen;     // COLORREF 0x0000FF
    HPEN dark_pen;    // 0x141414, dark side of edges
    HPEN light_pen;   // 0xF0F0F0, light side of edges
    int32_t random_index = 0;
};

class TApplication : public TApplicationBase {
public:
    static constexpr int COMMAND_SLOTS = 30000;
    static constexpr int FIRST_COMMAND_ID = 1000;

    TApplication();
    ~TApplication() override;

    // Gives the item the first free id from 1000 up (stored in its slot); -1 when none is free.
    void register_item(TMenuItem* item);
    void unregister_item(TMenuItem* item);
    // Runs the click event of the item with the id; its answer, 0 when nothing ran.
    int execute_command(int id);
    // The box without owner window; answers the button chosen.
    int message_box(const std::string& text, const std::string& caption, UINT style);
    // An OK box with an empty caption, when the application exists.
    static void show_message(const std::string& text);
    void quit();
    HBRUSH system_color_brush(int32_t color) { return impl->get_brush(color); }
    TMenuItem* command_item(int id) const;

    bool active = true;
    TMenuItem* command_items[COMMAND_SLOTS];
    TAppImpl* impl;
};

// The one application object and the module instance, between sgui_init and sgui_shutdown.
extern TApplication* Application;
HINSTANCE toolkit_instance();
// The toolkit font ("ＭＳ 明朝", 6 x 12, fixed pitch, Shift-JIS), selected into every painting
// context; null before sgui_init.
HFONT toolkit_font();

// Creates the font, the application and the screen; called once at start-up before anything
// uses the toolkit.
void sgui_init(HINSTANCE instance);
// Deletes the screen, then the application (the font and the pens stay).
void sgui_shutdown();

// The function that the default `on_activate_app` calls when set (the system never sets it).
using activate_app_hook = void (*)(bool active);
void set_activate_app_hook(activate_app_hook hook);
activate_app_hook get_activate_app_hook();

// The box the toolkit shows: through the application's replaceable message box when the
// application's seams are installed, else MessageBoxA.  Answers the button chosen.
int toolkit_message_box(const std::string& text, const std::string& caption, UINT style);

// The toolkit's pseudo-random sequence: advances the application's index through the fixed
// table (wrapping at its end) and answers twice the entry, 0 to 65534.  0 without application.
int toolkit_next_random();

// The fixed table: 32,768 entries of 0 to 32767 (see random_table.cpp).
constexpr int RANDOM_TABLE_SIZE = 32768;
extern const uint16_t toolkit_random_table[RANDOM_TABLE_SIZE];
