// The modifier-key bindings of the tool state and the temporary tool they give.
#include "tools/tool_data.h"

#include "seams/app/app_seam.h"
#include "brush/brush_mgr.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "foundation/tool_ids.h"
#include "platform/debug_output.h"
#include "platform/keyboard.h"
#include "raster/layer.h"

#include <cstddef>

namespace paint {

namespace {

// The six modifier flags of a binding, in the order alt, shift, ctrl, space, muhenkan, henkan.
struct c_modifiers {
    unsigned char alt, shift, ctrl, space, muhenkan, henkan;

    bool operator==(const c_modifiers& o) const
    {
        return alt == o.alt && shift == o.shift && ctrl == o.ctrl && space == o.space &&
               muhenkan == o.muhenkan && henkan == o.henkan;
    }
};

bool has_word(const std::string& words, const char* word)
{
    return words.find(word) != std::string::npos;
}

// Each flag is set when its word occurs anywhere in the text.  "henkan_" carries its underscore
// so that "muhenkan" does not also mean henkan.
c_modifiers parse_words(const std::string& words)
{
    return c_modifiers{has_word(words, "alt"),   has_word(words, "shift"),    has_word(words, "ctrl"),
                       has_word(words, "space"), has_word(words, "muhenkan"), has_word(words, "henkan_")};
}

c_modifiers binding_flags(const c_key_data& b)
{
    return c_modifiers{b.alt, b.shift, b.ctrl, b.space, b.muhenkan, b.henkan};
}

c_modifiers held_flags()
{
    return c_modifiers{key_state.alt,   key_state.shift,    key_state.ctrl,
                       key_state.space, key_state.muhenkan, key_state.henkan};
}

unsigned char key_held(int vk)
{
    return GetKeyState(vk) < 0 ? 1 : 0;
}

// The active picture's current layer is a vector layer that is not a vector-edit layer.  False
// without an active picture or without a current layer.
bool on_plain_vector_layer(Pic* pic)
{
    Layer* layer = pic ? pic->get_current_layer() : nullptr;
    return layer && layer->vector && !layer->vector_restricted;
}

// The default bindings: words, tool, mode, target, alternate, pending-command condition.
struct c_default_binding {
    const char* words;
    int tool;
    int mode;
    int target;
    unsigned char alternate;
    unsigned char needs_pending_command;
};

// Rows 19 to 26 follow the catch-alls of rows 15 and 18; they still decide the curve and
// polygon modes, because a look-up with a mode never matches a binding for any tool.
const c_default_binding default_bindings[] = {
    {"alt", TOOL_SHAPE, 0, 0, 1, 0},
    {"alt", TOOL_LASSO, 0, 0, 1, 0},
    {"alt", TOOL_LASSO_FILL, 0, 0, 1, 0},
    {"ctrl alt space", 0, 0, TOOL_ZOOM_OUT, 0, 0},
    {"ctrl alt", 0, 0, TOOL_BRUSH_SIZE, 0, 0},
    {"ctrl space", 0, 0, TOOL_ZOOM_BOX, 0, 0},
    {"alt space", 0, 0, TOOL_ROTATE, 0, 0},
    {"space", 0, 0, TOOL_HAND, 0, 0},
    {"ctrl", TOOL_GROUP_BRUSHES, 7, 0, 0, 1},
    {"ctrl", TOOL_GROUP_BRUSHES, 4, 0, 0, 1},
    {"ctrl", TOOL_GROUP_BRUSHES, 3, 0, 0, 1},
    {"ctrl", TOOL_SHAPE, 5, 0, 0, 1},
    {"ctrl", TOOL_SHAPE, 6, 0, 0, 1},
    {"ctrl", TOOL_PATH, 0, 0, 0, 0},
    {"ctrl", 0, 0, TOOL_ERASER, 0, 0},
    {"alt", TOOL_GROUP_VECTOR_BRUSH, 0, TOOL_ERASE_VECTOR_STROKE, 0, 0},
    {"alt", TOOL_MAGIC_WAND, 0, 0, 0, 0},
    {"alt", 0, 0, TOOL_SPUIT, 0, 0},
    {"alt", TOOL_GROUP_BRUSHES, 4, 0, 0, 1},
    {"alt", TOOL_SHAPE, 5, 0, 0, 1},
    {"alt", TOOL_SHAPE, 6, 0, 0, 1},
    {"alt", TOOL_SHAPE, 7, 0, 0, 1},
    {"alt", TOOL_SHAPE, 8, 0, 0, 1},
    {"shift", TOOL_GROUP_BRUSHES, 4, 0, 0, 1},
    {"shift", TOOL_SHAPE, 5, 0, 0, 1},
    {"shift", TOOL_SHAPE, 6, 0, 0, 1},
    {"muhenkan", 0, 0, TOOL_ZOOM_BOX, 0, 0},
};

} // namespace

void c_tool_data::default_key_bindings()
{
    for (const c_default_binding& d : default_bindings) {
        c_key_data* b = add_key_binding(d.words, d.tool, d.mode);
        b->target = d.target;
        b->alternate = d.alternate;
        b->needs_pending_command = d.needs_pending_command;
    }
}

c_key_data* c_tool_data::add_key_binding(const std::string& words, int tool, int mode)
{
    const c_modifiers f = parse_words(words);
    auto* b = new c_key_data;
    b->alt = f.alt;
    b->shift = f.shift;
    b->ctrl = f.ctrl;
    b->space = f.space;
    b->muhenkan = f.muhenkan;
    b->henkan = f.henkan;
    b->tool = tool;
    b->mode = mode;
    bindings_.push_back(b);
    return b;
}

// A binding counts when its condition holds (a pending command on the active picture, or no
// active picture), its flags equal the held modifiers exactly, and its tool matches: with mode
// 0 asked, the tool itself, the brush group for a brush-like tool, the vector-brush group for
// the brush on a plain vector layer, or any tool (0); with a mode asked, the binding's mode must
// be that mode and its tool must match by the first three rules (never as any tool).
c_key_data* c_tool_data::find_key_binding(int tool, int mode) const
{
    Pic* pic = get_active_pic();
    const bool pending = pic && pic->command_handler;
    const c_modifiers held = held_flags();
    for (int i = 0; i < bindings_.size(); ++i) {
        c_key_data* b = bindings_[i];
        if (b->needs_pending_command && pic && !pending)
            continue;
        if (!(binding_flags(*b) == held))
            continue;
        const bool tool_match = b->tool == tool || (b->tool == TOOL_GROUP_BRUSHES && is_brush_tool(tool)) ||
                                (b->tool == TOOL_GROUP_VECTOR_BRUSH && tool == TOOL_BRUSH && on_plain_vector_layer(pic));
        if (mode == 0 ? tool_match || b->tool == 0 : b->mode == mode && tool_match)
            return b;
    }
    return nullptr;
}

c_key_data* c_tool_data::find_key_binding_by_words(const std::string& words, int tool, int mode) const
{
    const c_modifiers f = parse_words(words);
    for (int i = 0; i < bindings_.size(); ++i) {
        c_key_data* b = bindings_[i];
        if (b->tool == tool && b->mode == mode && binding_flags(*b) == f) {
            OutputDebugStringA(("key binding " + words + ": " + std::to_string(i) + "\n").c_str());
            return b;
        }
    }
    return nullptr;
}

void c_tool_data::update_temporary_tool(int fallback)
{
    const int previous = temporary_;
    temporary_ = 0;
    alternate_ = 0;
    key_state.muhenkan = key_held(VK_NONCONVERT);

    const int t = selected_;
    c_key_data* b = find_key_binding(t, tool_mode(t));
    if (!b)
        b = find_key_binding(t, 0);
    if (!b)
        b = find_key_binding(0, 0);
    if (b) {
        temporary_ = b->target;
        alternate_ = b->alternate;
    } else if (key_state.shift && prm::line_eraser && brush_mode_ == BRUSH_FREEHAND && t != TOOL_PANEL_GUIDE) {
        temporary_ = TOOL_ERASER;
    }
    if (temporary_ == 0)
        temporary_ = fallback;
    if (temporary_ != previous)
        select_tool_brush(effective_tool());
}

void c_tool_data::poll_modifier_keys()
{
    const unsigned char space = key_held(VK_SPACE);
    const unsigned char ctrl = key_held(VK_CONTROL);
    const unsigned char alt = key_held(VK_MENU);
    const unsigned char shift = key_held(VK_SHIFT);
    const unsigned char muhenkan = key_held(VK_NONCONVERT);
    if (space == key_state.space && ctrl == key_state.ctrl && alt == key_state.alt && shift == key_state.shift &&
        muhenkan == key_state.muhenkan)
        return;
    key_state.space = space;
    key_state.ctrl = ctrl;
    key_state.alt = alt;
    key_state.shift = shift;
    key_state.muhenkan = muhenkan;
    update_temporary_tool(0);
}

void c_tool_data::on_key_down(int vk)
{
    if (key_held(VK_SHIFT))
        key_state.shift = 1;
    if (key_held(VK_CONTROL))
        key_state.ctrl = 1;
    if (key_held(VK_MENU))
        key_state.alt = 1;
    switch (vk) {
    case VK_SPACE: key_state.space = 1; break;
    case VK_NONCONVERT: key_state.muhenkan = 1; break;
    case VK_CONVERT: key_state.henkan = 1; break;
    default: break;
    }
    update_temporary_tool(0);
}

void c_tool_data::on_key_up(int vk)
{
    switch (vk) {
    case VK_SHIFT: key_state.shift = 0; break;
    case VK_CONTROL: key_state.ctrl = 0; break;
    case VK_MENU: key_state.alt = 0; break;
    case VK_SPACE: key_state.space = 0; break;
    case VK_NONCONVERT: key_state.muhenkan = 0; break;
    case VK_CONVERT: key_state.henkan = 0; break;
    default: break;
    }
    update_temporary_tool(0);
}

void c_tool_data::clear_temporary_tool_when_released()
{
    if (!key_state.ctrl && !key_state.space && !key_state.henkan && !key_state.muhenkan &&
        (!key_state.alt || selected_ == TOOL_MAGIC_WAND || selected_ == TOOL_BUCKET))
        temporary_ = 0;
}

void c_tool_data::select_tool_brush(int tool)
{
    paint::select_tool_brush(tool);
}

bool modifier_words_match(const c_key_state& flags, const std::string& words)
{
    return flags.alt == has_word(words, "alt") && flags.shift == has_word(words, "shift") &&
           flags.ctrl == has_word(words, "ctrl") && flags.space == has_word(words, "space") &&
           flags.muhenkan == has_word(words, "muhenkan") && flags.henkan == has_word(words, "henkan_") &&
           flags.katakana == has_word(words, "katakana");
}

} // namespace paint
