/*
 * Gives scripts readable names for command numbers, by copying a fixed table of name and value
 * pairs into the script engine as one enumeration. The host's constructor registers it after the
 * value types and functions and before any script is built, so that scripts can use the names when
 * they compile. The same table is open to other code through a plain pointer.
 */
#include "scripting/script_commands.h"

namespace paint {
namespace qas {

namespace {

// Values leave out the 0x8000 base: QV_NEW is 513 (0x201), so qv_cmd(QV_NEW) dispatches 0x8201.
// The array has a fixed length, so a new name also needs command_name_count raised, or the table
// does not compile.
const c_command_name g_names[command_name_count] = {
    {"QV_NEW", 513},
    {"QV_OPEN", 514},
    {"QV_SAVE", 515},
    {"QV_SAVE_AS", 516},
    {"QV_SAVE_WEB_AS", 518},
    {"QV_CLOSE", 520},
    {"QV_OPTION", 529},
    {"QV_UNDO", 769},
    {"QV_REDO", 770},
    {"QV_CLEAR_UNDO", 771},
    {"QV_FILL", 778},
    {"QV_COPY_CLIPBOARD", 785},
    {"QV_COPY_CLIPBOARD_WITH_ALPHA", 806},
    {"QV_CUT", 786},
    {"QV_PASTE_CLIPBOARD", 787},
    {"QV_PASTE_CLIPBOARD_WITH_ALPHA", 805},
    {"QV_ERASE", 788},
    {"QV_MOVE_UP1", 790},
    {"QV_MOVE_DOWN1", 791},
    {"QV_MOVE_LEFT1", 792},
    {"QV_MOVE_RIGHT1", 793},
    {"QV_CANVAS_SIZE", 1025},
    {"QV_TONE_CURVE", 1026},
    {"QV_TONE_CURVE_HSV", 1027},
    {"QV_CANVAS_SIZE_SELECT", 1028},
    {"QV_NEW_LAYER", 1281},
    {"QV_DUPLICATE_LAYER", 1282},
    {"QV_DUPLICATE_FOLDER", 1303},
    {"QV_DUPLICATE_FOLDER_VISIBLE_ONLY", 1304},
    {"QV_DELETE_LAYER", 1283},
    {"QV_MERGE_DOWN_LAYER", 1284},
    {"QV_CLEAR_LAYER", 1290},
    {"QV_EXTRACT_LINE", 1296},
    {"QV_HREVERSE_LAYER", 1297},
    {"QV_VREVERSE_LAYER", 1298},
    {"QV_NEW_GROUP", 1337},
    {"QV_DRY_LAYER", 1362},
    {"QV_SELECT_ALL", 1537},
    {"QV_DESELECT", 1538},
    {"QV_SELECT_INVERSE", 1539},
    {"QV_SELECT_MODIFY_EXPAND", 1552},
    {"QV_SELECT_MODIFY_CONTRACT", 1553},
    {"QV_SELECT_MODIFY_EXPAND_1px", 1584},
    {"QV_SELECT_MODIFY_CONTRACT_1px", 1585},
    {"QV_NEW_VIEW", 2817},
    {"QV_NEW_TAB", 2819},
    {"QV_NEW_VIEW2", 2820},
    {"QV_NEW_TAB2", 2821},
    {"QV_VIEW_RESET", 2833},
    {"QV_ZOOMIN", 2834},
    {"QV_ZOOMOUT", 2835},
    {"QV_ZOOM_RESET", 2836},
    {"QV_VIEW_WHOLE", 2837},
    {"QV_VIEW_WHOLE_ROT0", 2838},
    {"QV_VIEW_ROT0", 2839},
    {"QV_HREVERSE", 2848},
    {"QV_VREVERSE", 2849},
    {"QV_SAVE_LAYOUT1", 3377},
    {"QV_SAVE_LAYOUT2", 3378},
    {"QV_SAVE_LAYOUT3", 3379},
    {"QV_SAVE_LAYOUT4", 3380},
    {"QV_SAVE_LAYOUT5", 3381},
    {"QV_SAVE_LAYOUT6", 3382},
    {"QV_LOAD_LAYOUT1", 3393},
    {"QV_LOAD_LAYOUT2", 3394},
    {"QV_LOAD_LAYOUT3", 3395},
    {"QV_LOAD_LAYOUT4", 3396},
    {"QV_LOAD_LAYOUT5", 3397},
    {"QV_LOAD_LAYOUT6", 3398},
};

} // namespace

// The pointer carries no length; callers bound their loop with command_name_count.
const c_command_name* command_names()
{
    return g_names;
}

bool register_command_enum(asIScriptEngine* engine)
{
    // The type has to exist before values can be added to it. AngelScript reports failure with
    // negative codes.
    if (engine->RegisterEnum("qv_command_id") < 0)
        return false;
    // Stops at the first refusal, leaving earlier values registered; the host's constructor turns
    // the false into a thrown "error".
    for (const c_command_name& n : g_names)
        if (engine->RegisterEnumValue("qv_command_id", n.name, n.value) < 0)
            return false;
    return true;
}

} // namespace qas
} // namespace paint
