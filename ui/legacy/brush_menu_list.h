// The drop-down list of an integer brush parameter: it follows the current brush through a
// brush listener (selecting the item whose tag is the parameter's value, and greying itself
// when the parameter does not apply to the brush) and writes the picked tag into the brush.
// The mode lists (brush_mode_lists.h) and the tip and texture choosers (library_choosers.h)
// derive from it and replace what they choose by text.
#pragma once

#include "brush/brush_mgr.h"
#include "ui/legacy/menu_list.h"

#include <string>

namespace paint {

// The English text under the English-names flag, else the Japanese one.
const char* brush_ui_text(const char* english, const char* japanese);

class s_brush_menu_list : public TMenuList {
public:
    // Text colour 0x1E1E1E; the listener registered with the brush manager.
    explicit s_brush_menu_list(void* owner = nullptr);
    // The listener goes first.
    ~s_brush_menu_list() override;

    // Writes the picked tag into the current brush.
    void on_changed() override;
    // A new brush: every parameter may differ (param_changed with 999).
    virtual void refresh(c_brush* brush, c_brush* old);
    // For the list's id or 999: selects the item of the brush's value (nothing without a brush).
    virtual void param_changed(c_brush* brush, int id);
    // Enabled as the current brush enables the parameter; unchanged without a brush.
    void update_enabled();
    // A description kept with the list; not drawn.
    void set_label(const std::string& text) { label = text; }

    class c_brush_ctrl_ui : public c_brush_ui {
    public:
        explicit c_brush_ctrl_ui(s_brush_menu_list* l) : list(l) {}
        void on_brush_switched(c_brush* brush, c_brush* old) override;
        void on_param_changed(c_brush* brush, int id) override;
        s_brush_menu_list* list;
    };

    c_brush_ctrl_ui listener{this};
    int brush_param_id = 0;
    std::string label;
};

// The texture effect (21): brush opacity, layer opacity, or foreground and background colour.
// Shows nothing until the brush's value arrives.
class TBrushTextureEffectList : public s_brush_menu_list {
public:
    explicit TBrushTextureEffectList(void* owner = nullptr);
};

} // namespace paint
