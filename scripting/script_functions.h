// The 92 global functions of the script interface, in registration order.
//
// One row a function: its declaration, the host function and how it is registered.  A row
// listed here without a function takes the function of the block that builds it (the canvas
// functions, scripting/canvas_functions.h); rows that no block builds yet (the functions on
// pictures, layers, brushes, colours and the clipboard) are not registered, so a script that
// calls one fails to compile.  Registration keeps the order of this table.
#pragma once

#include "scripting/angelscript_api.h"

namespace paint {
namespace qas {

class c_angel_script;

enum class c_registration {
    none,         // not built yet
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
const c_script_function_row* script_function_rows();

// Registers every row that has a function; throws "error" when register_function is refused.
void register_script_functions(c_angel_script& host);

} // namespace qas
} // namespace paint
