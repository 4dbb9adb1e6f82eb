/*
 * Keeps mode buttons in step with the tool state by polling. A click writes the button's mode to
 * the tool state and leaves the button's look alone; the next idle pass reads the mode back and
 * moves every button whose state differs. Lasso, shape and gradation buttons share one getter and
 * one setter function through a small table of member pointers, while brush buttons ask the tool
 * state directly.
 */
#include "ui/legacy/tool_mode_buttons.h"

#include "foundation/config_file.h"
#include "foundation/params_table.h"
#include "toolkit/sgui/idle_controls.h"
#include "tools/tool_data.h"

#include <cstdlib>

namespace paint {

namespace {

// The stored mode under "n" + id of the main settings file; the default when it is missing or
// not a number (the tool state reads the same keys when it is made).
int stored_mode(int id, int def)
{
    const std::string text = get_param_string(id, "");
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "2" gives 2, but "2x" stops at the x and gives the default.
    // Empty text needs its own test, as strtol then stops at the terminator and looks successful.
    return text.empty() || *end != '\0' ? def : static_cast<int>(v);
}

// The lasso, shape and gradation modes with their stored keys and defaults.
struct mode_kind {
    // Member pointers let current_mode and choose_mode serve all three kinds; a further kind needs
    // only another constant like those below.
    int (c_tool_data::*get)() const;
    void (c_tool_data::*set)(int);
    int key;
    int def;
};
constexpr mode_kind LASSO{&c_tool_data::lasso_mode, &c_tool_data::set_lasso_mode, prm_id::lasso_mode, 2};
constexpr mode_kind SHAPE{&c_tool_data::shape_mode, &c_tool_data::set_shape_mode, prm_id::shape_mode, 3};
constexpr mode_kind GRADATION{&c_tool_data::gradation_mode, &c_tool_data::set_gradation_mode, prm_id::gradation_mode, 1};

int current_mode(const mode_kind& kind)
{
    const c_tool_data* data = get_tool_data();
    return data ? (data->*kind.get)() : stored_mode(kind.key, kind.def);
}

// Without a tool state the click is dropped; the stored mode is read in that case but not written
// here.
void choose_mode(const mode_kind& kind, int mode)
{
    if (c_tool_data* data = get_tool_data())
        (data->*kind.set)(mode);
}

// The caller gets a plain pointer to a button that is already a child of the parent.
template <class Button>
Button* create_mode_button(TControl* parent, int mode, const std::string& icon)
{
    auto* button = new Button;
    button->mode = mode;
    button->set_parent(parent);
    button->load_icon(icon);
    return button;
}

} // namespace

TQVToolModeButton::TQVToolModeButton()
{
    app_add_idle_graphic(this);
}

TQVToolModeButton::~TQVToolModeButton()
{
    app_remove_idle_graphic(this);
}

void TQVToolModeButton::show_down(bool on)
{
    const uint8_t d = on ? 1 : 0;
    // Idle passes come often, so an unchanged state must not cause a repaint.
    if (d == down)
        return;
    down = d;
    invalidate();
}

void TBrushModeButton::on_idle()
{
    // There is no stored mode to fall back on here, unlike the other three kinds.
    if (const c_tool_data* data = get_tool_data())
        show_down(data->brush_mode() == mode);
}

void TBrushModeButton::on_click()
{
    if (c_tool_data* data = get_tool_data())
        data->set_brush_mode(mode);
}

void TLassoModeButton::on_idle()
{
    show_down(current_mode(LASSO) == mode);
}

void TLassoModeButton::on_click()
{
    choose_mode(LASSO, mode);
}

void TShapeModeButton::on_idle()
{
    show_down(current_mode(SHAPE) == mode);
}

void TShapeModeButton::on_click()
{
    choose_mode(SHAPE, mode);
}

void TGradModeButton::on_idle()
{
    show_down(current_mode(GRADATION) == mode);
}

void TGradModeButton::on_click()
{
    choose_mode(GRADATION, mode);
}

TBrushModeButton* create_brush_mode_button(TControl* parent, int mode, const std::string& icon)
{
    return create_mode_button<TBrushModeButton>(parent, mode, icon);
}

TLassoModeButton* create_lasso_mode_button(TControl* parent, int mode, const std::string& icon)
{
    return create_mode_button<TLassoModeButton>(parent, mode, icon);
}

TShapeModeButton* create_shape_mode_button(TControl* parent, int mode, const std::string& icon)
{
    return create_mode_button<TShapeModeButton>(parent, mode, icon);
}

TGradModeButton* create_grad_mode_button(TControl* parent, int mode, const std::string& icon)
{
    return create_mode_button<TGradModeButton>(parent, mode, icon);
}

} // namespace paint
