// Key-binding records: the quick switches a key selects while it is held (a tool, brush
// settings, the two colours with the transparent switch, the current layer by name), and their
// form in the key-binding file "\\config\\key2.dat".
//
// The application keeps five tables of 256 records, one record per virtual-key code; the
// modifier keys held choose the table (see key_table_for).  The file holds the tables in the
// order 0, 2, 1, 3, 4, each as its 256 records in key-code order, after an int32 version;
// everything little-endian, a string is an int32 length and that many bytes.
#pragma once

#include "foundation/gdi_helpers.h"
#include "foundation/rgb.h"
#include "seams/app/tool_table.h"

#include <string>

class c_stream;

namespace paint {

class c_key_cmd2 {
public:
    c_key_cmd2() = default;

    unsigned char enabled = 0;
    // Its changes are undone when the key is released.
    unsigned char temporary = 0;
    unsigned char reserved2 = 0;
    unsigned char reserved3 = 0;
    unsigned char set_tool = 0;
    // Sets the active colour slot to `color` and the transparent switch to `transparent`.
    unsigned char set_color = 0;
    unsigned char set_second_color = 0;
    unsigned char set_brush = 0;
    unsigned char set_layer = 0;
    // 1, except in table 0 for the keys T, R, V, C, E, F, W, D and G.
    unsigned char reserved9 = 1;
    double reserved_values[4] = {0.0, 0.0, 0.0, 0.0};
    unsigned char reserved_flags[2] = {0, 0};
    double reserved_values2[2] = {0.0, 0.0};
    int tool = TOOL_BRUSH;
    Rgb color;
    Rgb second_color;
    // A brush text as brush_params_text makes it.
    std::string brush_text;
    std::string reserved_text1;
    std::string reserved_text2;
    std::string layer_name;
    int reserved_int1 = 0;
    int reserved_int2 = 0;
    unsigned char transparent = 0;
};

class CLayer;

// What the key handling remembers between a press and a release.
struct c_key_cmd_state {
    // The record that fired on the last plain-key press, or null.
    c_key_cmd2* active = nullptr;
    // The last plain-key press came more than 300 ms after the one before: a temporary record
    // is undone at its release (a quick second tap keeps its changes).
    bool spaced_press = false;
    // Multimedia time of the last plain-key press.
    unsigned last_press_time = 0;
    // A key other than Shift, Ctrl, Alt and Space is down.
    bool plain_key_down = false;
    // The state before the active record fired.
    int saved_tool = 0;
    Rgb saved_color;
    Rgb saved_back_color;
    bool saved_transparent = false;
    std::string saved_brush_text;
    CLayer* saved_layer = nullptr;
    // The tool before a tool key command's key went down (0 none), and when it went down.
    int previous_tool = 0;
    unsigned previous_tool_time = 0;
};

constexpr int KEY_CMD_TABLES = 5;
constexpr int KEY_CMD_CODES = 256;
// The version written; version 1 records lack the final transparent byte.
constexpr int KEY_CMD_FILE_VERSION = 2;
// The order of the tables in the file.
constexpr int k_key_cmd_file_order[KEY_CMD_TABLES] = {0, 2, 1, 3, 4};

// The table of the held modifiers: Ctrl 1 (whatever else is held), else Shift 2, else Alt 4,
// else 0.  Table 3 is never chosen.
int key_table_for(const c_key_state& held);

// One record in the layout of the version.  Reading takes every flag byte as 0 or 1 and throws
// "load error" when the file ends early or a stored string length is negative or larger than
// what the file still holds, before anything is allocated for it.
void read_key_cmd(int version, c_stream& stream, c_key_cmd2& record);
void write_key_cmd(int version, c_stream& stream, const c_key_cmd2& record);

// Commands 35841 to 35999, the tool key commands: holding their key long enough and releasing
// it switches back to the tool that was active before.
bool is_tool_key_command(int id);

} // namespace paint
