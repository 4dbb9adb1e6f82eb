// The tool state: the tool the user selected, the temporary tool a held modifier key puts in
// its place, the stroke mode of each tool family and the end of the last freehand stroke.
//
// There is one tool state while the application lives.  It publishes itself when it is made
// (`get_tool_data`) and withdraws when it goes; the free functions below give their stated
// defaults while there is none.  The stroke modes are read from the main settings file when the
// state is made and written back when it goes (the settings prm_id::brush_mode ..
// gradation_mode and spuit_target).  The modifier-key bindings and the computation of the
// temporary tool are in key_bindings.cpp.
// GUI thread only.
#pragma once

#include "foundation/gdi_helpers.h"
#include "foundation/ptrvector.h"
#include "foundation/tool_ids.h"
#include "seams/tools/tool_modes.h"

#include <string>

namespace paint {

// One modifier-key binding: while exactly its modifier keys are held and the selected tool and
// its mode match, the temporary tool is `target` (0 keeps the selected tool) and the
// alternate-action flag is `alternate`.
struct c_key_data {
    unsigned char alternate = 0;
    unsigned char alt = 0;
    unsigned char shift = 0;
    unsigned char ctrl = 0;
    unsigned char space = 0;
    unsigned char muhenkan = 0;
    unsigned char henkan = 0;
    // Counts only while the active picture has a pending command (an unfinished curve or
    // polyline); always counts without an active picture.
    unsigned char needs_pending_command = 0;
    // A tool id, 0 any tool, or one of the groups above.
    int tool = 0;
    int target = 0;
    // The stroke mode it applies to (compared with c_tool_data::tool_mode); 0 any.
    int mode = 0;
};

// The end of the last freehand stroke, in canvas pixels, with the brush size there.
struct c_last_stroke {
    double x = 0;
    double y = 0;
    double size = 0;
    // Cleared by selecting a tool or a brush stroke mode; nothing sets it.
    unsigned char pending = 0;
};

class c_tool_data {
public:
    // Selected tool 2 (brush), no temporary tool, every mode at its default, then the modes
    // stored in the main settings file (a value that is not a number keeps the default).  The
    // application calls default_key_bindings next.
    c_tool_data();
    // Writes the six modes back to the main settings file when there is one, deletes the
    // bindings.
    virtual ~c_tool_data();
    c_tool_data(const c_tool_data&) = delete;
    c_tool_data& operator=(const c_tool_data&) = delete;

    int selected_tool() const { return selected_; }
    // Sets the selected tool; the temporary tool is not recomputed and nobody is told (the
    // application's tool selection wraps this).
    void set_selected_tool(int id);
    // The temporary tool (0 none); computed by update_temporary_tool.
    int temporary_tool() const { return temporary_; }
    // The temporary tool when one is held (40 resolved to 6 under the selection brush, else 3),
    // otherwise the selected tool.
    int effective_tool() const;

    int brush_mode() const { return brush_mode_; }
    int lasso_mode() const { return lasso_mode_; }
    int shape_mode() const { return shape_mode_; }
    int vector_mode() const { return vector_mode_; }
    int gradation_mode() const { return gradation_mode_; }
    int spuit_target() const { return spuit_target_; }
    // Each mode setter tells the application (what 0 brush, 1 lasso, 2 shape, 3 gradation);
    // the lasso's also refreshes the cursor, whose kind follows the lasso mode.
    void set_brush_mode(int mode);
    void set_lasso_mode(int mode);
    void set_shape_mode(int mode);
    void set_gradation_mode(int mode);
    void set_vector_mode(int mode) { vector_mode_ = mode; }
    void set_spuit_target(int target) { spuit_target_ = target; }
    // The mode a binding look-up uses for the tool: the brush stroke mode for brush-like tools,
    // the lasso (13), shape (15), vector (16) and gradation (17) modes, 0 for any other tool.
    int tool_mode(int tool) const;

    // Fills, selections and shapes do their opposite action while a binding sets this.
    bool alternate_action() const { return alternate_ != 0; }
    c_last_stroke& last_stroke() { return last_stroke_; }

    // ---- Modifier-key bindings (key_bindings.cpp) -------------------------------------------
    // The default bindings, in look-up order (the first match wins).
    void default_key_bindings();
    // Appends a binding with the flags of the modifier words, the tool and the mode (target,
    // alternate and condition 0, for the caller to set) and returns it.
    c_key_data* add_key_binding(const std::string& words, int tool, int mode);
    // The first binding in force for the held modifiers, the tool and the mode (see the .cpp);
    // null when none.
    c_key_data* find_key_binding(int tool, int mode) const;
    // The first binding whose tool, mode and modifier flags equal the words'; null when none.
    // Creates nothing.
    c_key_data* find_key_binding_by_words(const std::string& words, int tool, int mode) const;
    const ptrvector<c_key_data>& key_bindings() const { return bindings_; }

    // Recomputes the temporary tool and the alternate-action flag from the held modifiers;
    // `fallback` is the tool to use when no binding gives one (the pen's eraser end).  When the
    // temporary tool changes, the effective tool's brush becomes current.
    void update_temporary_tool(int fallback);
    // The idle poll: reads space, ctrl, alt, shift and muhenkan from the keyboard and
    // recomputes the temporary tool when any of them changed.
    void poll_modifier_keys();
    // Key presses and releases the application passes on.
    void on_key_down(int vk);
    void on_key_up(int vk);
    // Drops the temporary tool once ctrl, space, henkan and muhenkan are up and alt is up (or
    // the selected tool is the magic wand or the bucket).
    void clear_temporary_tool_when_released();

    // The lasso's hold key: a virtual-key code that keeps the lasso's polygon open while it is
    // held (the key of the lasso tool command, set by the application's key handling).
    int lasso_hold_key = 0;
    // The view-rotation tool's pivot; a coordinate above 10000 makes its next press pivot about
    // the view's centre.  The flag is set while its drag runs.
    double view_rotate_pivot[2] = {VIEW_ROTATE_NO_PIVOT, VIEW_ROTATE_NO_PIVOT};
    bool view_rotate_dragging = false;
    static constexpr double VIEW_ROTATE_NO_PIVOT = 100000.0;

protected:
    // Makes the tool's brush current (the brush manager's select_tool_brush).
    virtual void select_tool_brush(int tool);

private:
    ptrvector<c_key_data> bindings_;
    int selected_ = 2;
    int temporary_ = 0;
    int brush_mode_ = BRUSH_FREEHAND;
    c_last_stroke last_stroke_;
    unsigned char alternate_ = 0;
    int lasso_mode_ = LASSO_SELECT;
    int shape_mode_ = SHAPE_RECT_SELECT;
    int vector_mode_ = VECTOR_CURVE;
    int gradation_mode_ = GRADATION_LINEAR;
    int spuit_target_ = 1;
};

// The tool state, or null while there is none.
c_tool_data* get_tool_data();
// The effective tool; 0 without a tool state.
int get_effective_tool();
// The brush stroke mode; 1 without a tool state.
int get_brush_draw_mode();
// set_brush_mode on the tool state; nothing for null.
void set_brush_mode(c_tool_data* tool_data, int mode);
// The idle pass's modifier poll; nothing without a tool state.
void tool_data_idle();
// The last stroke record of the tool state; null without one.
c_last_stroke* last_stroke_point();

// Brush-like tools in curve mode, shapes in shape mode 5 or 6, the vector tool in mode 6.
bool tool_draws_curve(int tool);
// Brush-like tools in continuous-line mode.
bool tool_draws_polyline(int tool);

// True when each of the seven flags (alt, shift, ctrl, space, muhenkan, henkan, katakana) is
// set exactly when its word ("alt", "shift", "ctrl", "space", "muhenkan", "henkan_",
// "katakana") occurs in the text.
bool modifier_words_match(const c_key_state& flags, const std::string& words);
// The same under the name the canvas view's helpers use.
inline bool modifier_state_is(const c_key_state& flags, const std::string& words)
{
    return modifier_words_match(flags, words);
}

// The label and the hint of the brush stroke mode commands 36003 (continuous line) and 36004
// (curve); empty for every other command.
std::string tool_command_label(int command);
std::string tool_command_hint(int command);

} // namespace paint
