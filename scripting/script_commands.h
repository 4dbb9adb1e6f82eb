// The enumeration qv_command_id: script names for command numbers.  A value is a command id
// without its 0x8000 base; qv_cmd adds the base and hands the id to the command dispatcher.
#pragma once

#include "scripting/angelscript_api.h"

namespace paint {
namespace qas {

struct c_command_name {
    const char* name;
    int value;
};

// The 69 names in registration order (not everywhere the numeric order).
constexpr int command_name_count = 69;
const c_command_name* command_names();

// Registers the enumeration and its values; false when the engine refuses one.
bool register_command_enum(asIScriptEngine* engine);

} // namespace qas
} // namespace paint
