// The 92 global functions of the script interface, in registration order.
//
// One row a function: its declaration, the host function and how it is registered.  The table
// lists every declaration in its place; functions built in files of their own (one file a
// group of functions, and the canvas functions' block, scripting/canvas_functions.h) come from
// their group's rows, matched by declaration.  Registration keeps the order of this table.
#pragma once

#include "scripting/angelscript_api.h"

namespace paint {
namespace qas {

class c_angel_script;

enum class c_registration {
    none,         // a placeholder, filled from a group's row of the same declaration
    cdecl_call,   // register_function
    direct_cdecl, // the engine directly, the result ignored
    generic,      // the engine's generic convention, the result ignored
    stdcall_call, // register_function_stdcall
};

struct c_script_function_row {
    const char* declaration;
    asSFuncPtr function;
    c_registration registration;
};

constexpr int script_function_count = 92;
// The whole table, with the groups' functions in their rows.
const c_script_function_row* script_function_rows();

// The rows of one group of functions, each declaration one of the table's.
struct c_script_function_group {
    const c_script_function_row* rows;
    int count;
};
// Pictures and layers (scripting/script_pictures.cpp).
c_script_function_group picture_functions();
// Brushes, colours and the clipboard (scripting/script_brushes.cpp).
c_script_function_group brush_color_functions();

// Registers every row that has a function; throws "error" when register_function is refused.
void register_script_functions(c_angel_script& host);

} // namespace qas
} // namespace paint
