/*
 * Keeps track of which tool is in force and of the stroke mode of each tool family, and answers
 * questions about both. A state object loads its modes from the main settings file when made and
 * puts them back when destroyed. The free functions reach the shared instance through one pointer
 * and fall back to fixed answers while it is null. The mode setters here store the value before
 * they notify the application, so a listener that reads it back sees the new mode.
 */
#include "tools/tool_data.h"

#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/params_table.h"
#include "foundation/tool_ids.h"

namespace paint {

namespace {

c_tool_data* g_tool_data = nullptr;

// The stored mode, the current value when the key is absent or not a number.
void read_mode(c_config_file* file, int setting, int& mode)
{
    // The current value goes in as the fallback, so the member initialisers in the header act as
    // the defaults and must have run before this.
    mode = file->get_int_or(settings_key(setting), mode);
}

} // namespace

c_tool_data::c_tool_data()
{
    if (c_config_file* file = get_main_config_file()) {
        read_mode(file, prm_id::brush_mode, brush_mode_);
        read_mode(file, prm_id::lasso_mode, lasso_mode_);
        read_mode(file, prm_id::shape_mode, shape_mode_);
        read_mode(file, prm_id::spuit_target, spuit_target_);
        read_mode(file, prm_id::vector_mode, vector_mode_);
        read_mode(file, prm_id::gradation_mode, gradation_mode_);
    }
    // A second instance made while the first lives is not published, but its destructor still
    // writes its own modes to the settings.
    if (!g_tool_data)
        g_tool_data = this;
}

c_tool_data::~c_tool_data()
{
    if (g_tool_data == this)
        g_tool_data = nullptr;
    if (c_config_file* file = get_main_config_file()) {
        file->set_int(settings_key(prm_id::brush_mode), brush_mode_);
        file->set_int(settings_key(prm_id::lasso_mode), lasso_mode_);
        file->set_int(settings_key(prm_id::shape_mode), shape_mode_);
        file->set_int(settings_key(prm_id::vector_mode), vector_mode_);
        file->set_int(settings_key(prm_id::gradation_mode), gradation_mode_);
        file->set_int(settings_key(prm_id::spuit_target), spuit_target_);
    }
    // Pointers handed out by the binding look-ups dangle from here on.
    delete_all(bindings_);
}

void c_tool_data::set_selected_tool(int id)
{
    selected_ = id;
    last_stroke_.pending = 0;
}

int c_tool_data::effective_tool() const
{
    // With tool 2 selected and 40 temporary, the result is 3.
    if (temporary_ == TOOL_ERASER_OF_SELECTED)
        return selected_ == TOOL_SELECT_BRUSH ? TOOL_SELECT_ERASER : TOOL_ERASER;
    return temporary_ != 0 ? temporary_ : selected_;
}

void c_tool_data::set_brush_mode(int mode)
{
    brush_mode_ = mode;
    last_stroke_.pending = 0;
    // Passes the selected tool, not the effective one, even while a temporary tool is in force.
    app_notify_tool_mode(selected_, MODE_KIND_BRUSH);
}

void c_tool_data::set_lasso_mode(int mode)
{
    lasso_mode_ = mode;
    app_refresh_cursor();
    app_notify_tool_mode(selected_, MODE_KIND_LASSO);
}

void c_tool_data::set_shape_mode(int mode)
{
    shape_mode_ = mode;
    app_notify_tool_mode(selected_, MODE_KIND_SHAPE);
}

void c_tool_data::set_gradation_mode(int mode)
{
    gradation_mode_ = mode;
    app_notify_tool_mode(selected_, MODE_KIND_GRADATION);
}

int c_tool_data::tool_mode(int tool) const
{
    if (is_brush_tool(tool))
        return brush_mode_;
    switch (tool) {
    case TOOL_LASSO: return lasso_mode_;
    case TOOL_SHAPE: return shape_mode_;
    case TOOL_VECTOR: return vector_mode_;
    case TOOL_GRADATION: return gradation_mode_;
    default: return 0;
    }
}

c_tool_data* get_tool_data()
{
    return g_tool_data;
}

int get_effective_tool()
{
    return g_tool_data ? g_tool_data->effective_tool() : 0;
}

int get_brush_draw_mode()
{
    return g_tool_data ? g_tool_data->brush_mode() : BRUSH_FREEHAND;
}

void set_brush_mode(c_tool_data* tool_data, int mode)
{
    if (tool_data)
        tool_data->set_brush_mode(mode);
}

void tool_data_idle()
{
    if (g_tool_data)
        g_tool_data->poll_modifier_keys();
}

c_last_stroke* last_stroke_point()
{
    // Points into the state object itself, so it must not be kept beyond that object's life.
    return g_tool_data ? &g_tool_data->last_stroke() : nullptr;
}

bool tool_draws_curve(int tool)
{
    // Brush-like tools can be answered before the null test because get_brush_draw_mode falls back
    // to freehand without a state, which gives false here.
    if (is_brush_tool(tool))
        return get_brush_draw_mode() == BRUSH_CURVE;
    if (!g_tool_data)
        return false;
    if (tool == TOOL_SHAPE)
        return g_tool_data->shape_mode() == SHAPE_CURVE_SELECT || g_tool_data->shape_mode() == SHAPE_CURVE_FILL;
    if (tool == TOOL_VECTOR)
        return g_tool_data->vector_mode() == VECTOR_CURVE;
    return false;
}

bool tool_draws_polyline(int tool)
{
    return is_brush_tool(tool) && get_brush_draw_mode() == BRUSH_POLYLINE;
}

std::string tool_command_label(int command)
{
    switch (command) {
    case CMD_BRUSH_POLYLINE: return "連続直線";
    case CMD_BRUSH_CURVE: return "曲線";
    default: return std::string();
    }
}

std::string tool_command_hint(int command)
{
    // The comparisons and the || bind tighter than ?:, so both commands share the hint.
    return command == CMD_BRUSH_POLYLINE || command == CMD_BRUSH_CURVE ? "Ctrl+クリック 描画" : std::string();
}

} // namespace paint
