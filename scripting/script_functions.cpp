/*
 * Builds the script interface's function table and registers it with the engine. Small host
 * functions for commands, text, time and random numbers are defined here and stand in the table
 * directly, while the other rows start as placeholders. On first use a merged copy of the table is
 * made, in which placeholders take the group or canvas row with the same declaration. Registration
 * then walks that copy in order and picks the engine call from each row's registration kind. The
 * value types must already be registered, because declarations name types such as qv_image.
 */
#include "scripting/script_functions.h"

#include "foundation/interface_language.h"
#include "foundation/strings.h"
#include "platform/commdlg.h"
#include "platform/keyboard.h"
#include "platform/local_time.h"
#include "platform/mmsystem.h"
#include "scripting/angel_script.h"
#include "scripting/canvas_functions.h"
#include "scripting/script_console.h"
#include "scripting/script_host.h"
#include "scripting/script_string_result.h"
#include "scripting/script_types.h"
#include "seams/app/app_commands.h"
#include "seams/app/program_seam.h"
#include "seams/app/show_message.h"
#include "ui/mainwindow/ui_mgr.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace paint {
namespace qas {

namespace {

// ---- Commands -----------------------------------------------------------------------------------

void qv_cmd(int n)
{
    // Any number: the dispatcher decides what an id outside its blocks does.
    exec_command(static_cast<int>(0x8000u + static_cast<unsigned>(n)));
}

// ---- Text ---------------------------------------------------------------------------------------

// The console shows nothing; puts reaches it only once something made it.
void console_append(const std::string& text)
{
    // Both pointers are checked, because the host is null outside its lifetime and its console
    // stays null until show_console or console_print creates one. Text put out before that is
    // dropped, not kept for later.
    n_angel_script* host = script_host();
    if (host && host->console())
        script_hook_empty3(host->console(), text);
}

void puts_text(const std::string& text)
{
    console_append(text);
}

void puts_number(double value)
{
    console_append(double_to_string(value));
}

// The two parts are joined without a separator, so a script that wants a space puts it at the end
// of the text.
void puts_text_number(const std::string& text, double value)
{
    console_append(text + double_to_string(value));
}

// Goes to the debug output and not through console_append, so it needs neither a host nor a
// console.
void qv_dputs(const std::string& text)
{
    debug_print_line(text);
}

void message_box_ok(const std::string& text)
{
    show_message(text, 0);
}

// Creates the console on the first call, through the host; from then on console_append has
// somewhere to send its text.
void show_script_window()
{
    if (n_angel_script* host = script_host())
        host->show_console();
}

// The host forms its own script folder by appending "\script\" to this same directory.
std::string get_qv_dir()
{
    return get_app_dir();
}

std::string get_open_file_name()
{
    platform::file_dialog_request request;
    // Read at each call, so title and filter follow the interface language in force when the
    // dialog opens.
    const bool japanese = interface_is_japanese();
    request.title = japanese ? "開く" : "Open File";
    request.filter = japanese ? "画像 (*.psd *.qvi *.jpg *.png *.bmp)" : "Images (*.psd *.qvi *.jpg *.png *.bmp)";
    return platform::run_file_dialog(request);
}

std::string to_s_int(int value)
{
    return int_to_string(value);
}

std::string to_s_double(double value)
{
    return double_to_string(value);
}

// ---- Time ---------------------------------------------------------------------------------------

qv_time get_current_time()
{
    // std::tm counts years from 1900 and months from 0, hence the two corrections: tm_year 124 and
    // tm_mon 2 become 2024 and 3. Days, hours, minutes and seconds need none.
    const std::tm t = platform::local_time_now();
    return qv_time{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::string get_current_time_string1()
{
    const std::tm t = platform::local_time_now();
    char text[64];
    // The year is written relative to 2000 and without padding, the other fields with two digits:
    // 5 March 2024, 09:07 gives "240305_0907". Seconds are left out, so two calls within one
    // minute return the same text, which matters to a script that uses it as a file name.
    std::snprintf(text, sizeof text, "%d%02d%02d_%02d%02d", t.tm_year + 1900 - 2000, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min);
    return text;
}

int time_get_time()
{
    // The millisecond counter is an unsigned 32-bit value, while scripts receive an int: it turns
    // negative after about 24.9 days and starts again from 0 after about 49.7. Scripts should
    // compare differences between two readings, not the readings themselves.
    return static_cast<int>(timeGetTime());
}

// ---- The rest -----------------------------------------------------------------------------------

bool is_esc_pressed()
{
    return platform::async_key_down(VK_ESCAPE);
}

void set_window_title(const std::string& text)
{
    set_current_window_title(text);
}

int script_rand()
{
    // Gives 0 to RAND_MAX from the C library's generator, whose state is shared with other code in
    // the process that calls std::rand. Without a call to srand the sequence is the one that seed
    // 1 gives.
    return std::rand();
}

void script_srand(unsigned seed)
{
    std::srand(seed);
}

// Ignores its argument and returns a constant; its row is the one in this table that uses
// direct_cdecl.
float testf(float)
{
    return 12.21f;
}

constexpr c_registration none = c_registration::none;
constexpr c_registration cdecl_call = c_registration::cdecl_call;
constexpr c_registration generic = c_registration::generic;

// A row whose function is built in a group file (or the canvas block); filled by declaration
// below, and a test holds that none is left unfilled.
#define QV_FROM_GROUP(decl) {decl, asSFuncPtr(), none}

// Overloads have separate rows and, where built here, separately named C++ functions, such as
// puts_text and puts_number for puts. Functions returning a string go through string_result and
// the generic convention instead of being registered directly. The declaration text is also the
// key for the merge, so a placeholder must match its group's row character for character, spaces
// included.
const c_script_function_row g_rows[script_function_count] = {
    QV_FROM_GROUP("bool qv_clipboard_image_exists()"),
    QV_FROM_GROUP("qv_size qv_clipboard_image_size()"),
    {"void qv_cmd(int)", asFUNCTION(qv_cmd), cdecl_call},
    QV_FROM_GROUP("qv_image get_active_image()"),
    QV_FROM_GROUP("qv_canvas get_active_canvas()"),
    QV_FROM_GROUP("qv_image open_image(string)"),
    QV_FROM_GROUP("qv_image open_image(string,int)"),
    QV_FROM_GROUP("qv_image new_image(qv_size,int)"),
    QV_FROM_GROUP("qv_image new_image(int,int,int)"),
    QV_FROM_GROUP("qv_layer paste(qv_image,bool)"),
    QV_FROM_GROUP("qv_layer get_active_layer(qv_image)"),
    QV_FROM_GROUP("void set_active_layer(qv_image,qv_layer)"),
    QV_FROM_GROUP("int get_layer_count(qv_image)"),
    QV_FROM_GROUP("qv_layer get_layer(qv_image,int)"),
    QV_FROM_GROUP("int get_width(qv_image)"),
    QV_FROM_GROUP("int get_height(qv_image)"),
    QV_FROM_GROUP("bool add_size(qv_image,int,int,int,int)"),
    QV_FROM_GROUP("qv_rgb get_color(qv_image,int,int)"),
    QV_FROM_GROUP("string get_name(qv_image)"),
    QV_FROM_GROUP("void set_name(qv_image,string)"),
    QV_FROM_GROUP("void set_confirm_save_changes(qv_image,bool)"),
    {"float testf(float)", asFUNCTION(testf), c_registration::direct_cdecl},
    QV_FROM_GROUP("void set_visible(qv_layer,bool)"),
    QV_FROM_GROUP("bool get_visible(qv_layer)"),
    QV_FROM_GROUP("void set_opacity(qv_layer,int)"),
    QV_FROM_GROUP("int get_opacity(qv_layer)"),
    QV_FROM_GROUP("void set_name(qv_layer,string)"),
    QV_FROM_GROUP("string get_name(qv_layer)"),
    QV_FROM_GROUP("void set_blend_mode(qv_layer,int)"),
    QV_FROM_GROUP("int get_blend_mode(qv_layer)"),
    QV_FROM_GROUP("string get_blend_mode_name(int)"),
    QV_FROM_GROUP("int get_level(qv_layer)"),
    QV_FROM_GROUP("bool is_folder(qv_layer)"),
    QV_FROM_GROUP("bool is_open_folder(qv_layer)"),
    QV_FROM_GROUP("bool is_close_folder(qv_layer)"),
    QV_FROM_GROUP("bool is_group(qv_layer)"),
    QV_FROM_GROUP("int get_id()"),
    QV_FROM_GROUP("void add_koma_guide_line(qv_canvas,qv_point,qv_point)"),
    QV_FROM_GROUP("void add_koma_guide_line(qv_canvas,double,double,double,double)"),
    QV_FROM_GROUP("void set_scale(qv_canvas,double)"),
    QV_FROM_GROUP("double get_scale(qv_canvas)"),
    QV_FROM_GROUP("void set_rotate(qv_canvas,double)"),
    QV_FROM_GROUP("double get_rotate(qv_canvas)"),
    QV_FROM_GROUP("void set_origin(qv_canvas,qv_point)"),
    QV_FROM_GROUP("qv_point get_origin(qv_canvas)"),
    QV_FROM_GROUP("int get_width(qv_canvas)"),
    QV_FROM_GROUP("int get_height(qv_canvas)"),
    QV_FROM_GROUP("void read_mouse_input(qv_canvas)"),
    QV_FROM_GROUP("void read_mouse_input(qv_canvas,string)"),
    QV_FROM_GROUP("qv_point get_mouse_point(qv_canvas)"),
    QV_FROM_GROUP("int get_mouse_input_status(qv_canvas)"),
    QV_FROM_GROUP("void draw_line(qv_canvas,qv_point,qv_point)"),
    QV_FROM_GROUP("void draw_line(qv_canvas,double,double,double,double)"),
    QV_FROM_GROUP("void draw_line_prs(qv_canvas,qv_point,double,qv_point,double)"),
    QV_FROM_GROUP("void begin_draw_line_(qv_canvas)"),
    QV_FROM_GROUP("void draw_line_prs_(qv_canvas,qv_point,double,qv_point,double)"),
    QV_FROM_GROUP("void end_draw_line_(qv_canvas)"),
    QV_FROM_GROUP("void fill_ellipse(qv_canvas,double,double,double,double)"),
    QV_FROM_GROUP("void draw_ellipse(qv_canvas,double,double,double,double)"),
    QV_FROM_GROUP("void select_ellipse(qv_canvas,double,double,double,double)"),
    QV_FROM_GROUP("void fill_rect(qv_canvas,double,double,double,double)"),
    QV_FROM_GROUP("void draw_rect(qv_canvas,double,double,double,double)"),
    QV_FROM_GROUP("void select_rect(qv_canvas,double,double,double,double)"),
    QV_FROM_GROUP("qv_rgb to_rgb(qv_hsv)"),
    QV_FROM_GROUP("qv_hsv to_hsv(qv_rgb)"),
    QV_FROM_GROUP("qv_rgb get_select_color()"),
    QV_FROM_GROUP("qv_rgb get_back_color()"),
    QV_FROM_GROUP("void set_select_color(qv_rgb)"),
    QV_FROM_GROUP("void set_back_color(qv_rgb)"),
    QV_FROM_GROUP("void set_select_color(int,int,int)"),
    QV_FROM_GROUP("void set_back_color(int,int,int)"),
    QV_FROM_GROUP("double get_brush_size()"),
    QV_FROM_GROUP("double get_brush_dparam(int)"),
    QV_FROM_GROUP("void set_brush_size(double)"),
    QV_FROM_GROUP("void set_brush_dparam(int,double)"),
    {"void puts(string)", asFUNCTION(puts_text), cdecl_call},
    {"void puts(double)", asFUNCTION(puts_number), cdecl_call},
    {"void puts(string,double)", asFUNCTION(puts_text_number), cdecl_call},
    {"void qv_dputs(string)", asFUNCTION(qv_dputs), cdecl_call},
    {"void message_box_ok(string)", asFUNCTION(message_box_ok), cdecl_call},
    {"void show_script_window()", asFUNCTION(show_script_window), cdecl_call},
    {"string get_qv_dir()", asFUNCTION(string_result<get_qv_dir>::call), generic},
    {"string get_open_file_name()", asFUNCTION(string_result<get_open_file_name>::call), generic},
    {"qv_time get_current_time()", asFUNCTION(get_current_time), cdecl_call},
    {"string get_current_time_string1()", asFUNCTION(string_result<get_current_time_string1>::call), generic},
    {"bool is_esc_pressed()", asFUNCTION(is_esc_pressed), cdecl_call},
    {"void set_window_title(string)", asFUNCTION(set_window_title), cdecl_call},
    {"string to_s(int)", asFUNCTION(string_result<to_s_int>::call), generic},
    {"string to_s(double)", asFUNCTION(string_result<to_s_double>::call), generic},
    {"int rand()", asFUNCTION(script_rand), cdecl_call},
    {"void srand(uint32)", asFUNCTION(script_srand), cdecl_call},
    {"int time_get_time()", asFUNCTION(time_get_time), c_registration::stdcall_call},
};

#undef QV_FROM_GROUP

// The table with the rows of each group of functions built in a file of its own put in place.
struct c_merged_rows {
    // A separate copy, since g_rows is const and keeps its placeholders.
    c_script_function_row rows[script_function_count];
    c_merged_rows()
    {
        // The copy comes first, because the merge below finds its targets by the placeholder mark
        // in the copied rows.
        for (int i = 0; i < script_function_count; ++i)
            rows[i] = g_rows[i];
        // Only placeholders are replaced, so a row built in this file is not overridden, and once
        // filled a row is closed to later groups. For example, "qv_rgb to_rgb(qv_hsv)" starts as
        // none, matches the row in brush_color_functions and becomes cdecl_call with that row's
        // function. The texts are compared as std::string because comparing the char pointers
        // would test addresses, not contents.
        for (const c_script_function_group group : {picture_functions(), brush_color_functions()})
            for (int g = 0; g < group.count; ++g)
                for (c_script_function_row& row : rows)
                    if (row.registration == none && std::string(row.declaration) == group.rows[g].declaration)
                        row = group.rows[g];
        // The functions on canvases come from their own block, found by declaration.
        for (c_script_function_row& row : rows)
            if (row.registration == none)
                if (const c_script_function_row* canvas_row = find_canvas_function(row.declaration))
                    row = *canvas_row;
    }
};

const c_merged_rows& merged_rows()
{
    // Built at the first call and kept until the program ends, so pointers from
    // script_function_rows stay valid. Waiting for the first call also avoids relying on the order
    // in which tables in different source files are initialised.
    static const c_merged_rows merged;
    return merged;
}

} // namespace

const c_script_function_row* script_function_rows()
{
    return merged_rows().rows;
}

void register_script_functions(c_angel_script& host)
{
    asIScriptEngine* engine = host.engine();
    // Table order is registration order, so moving a row changes the order in which the engine
    // receives the functions.
    for (const c_script_function_row& row : merged_rows().rows) {
        switch (row.registration) {
        // A placeholder that found no match has no function to register; it is passed over, and
        // scripts cannot call that name.
        case c_registration::none:
            break;
        case c_registration::cdecl_call:
            host.register_function(row.declaration, row.function);
            break;
        case c_registration::stdcall_call:
            host.register_function_stdcall(row.declaration, row.function);
            break;
        // The engine calls the function with native C arguments, as for cdecl_call, but without
        // going through the host's register_function.
        case c_registration::direct_cdecl:
            engine->RegisterGlobalFunction(row.declaration, row.function, asCALL_CDECL);
            break;
        // The function receives an asIScriptGeneric object, from which it reads its arguments and
        // through which it sets its result, as get_brush_dparam does. Registering such a function
        // under a native convention would make the engine pass it the wrong arguments.
        case c_registration::generic:
            engine->RegisterGlobalFunction(row.declaration, row.function, asCALL_GENERIC);
            break;
        }
    }
}

} // namespace qas
} // namespace paint
