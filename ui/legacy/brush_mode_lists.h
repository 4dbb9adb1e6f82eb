// The five mode lists of the first-generation brush panel: rotation mode (25), mix mode (15),
// pressure mode (10), brush type (22) and blend mode (8).  Each has a fixed item table
// (brush_mode_lists.cpp; the type list's are the rows of the brush type table for it,
// brush/brush_type_ids.h); the type and blend lists add their developer-mode items only while
// the developer mode is on.  The pressure and blend lists choose and store by text.
#pragma once

#include "ui/legacy/brush_menu_list.h"

namespace paint {

class s_brush_rot_mode_list : public s_brush_menu_list {
public:
    // Nothing selected until the brush's mode shows.
    explicit s_brush_rot_mode_list(void* owner = nullptr);
    // The brush's rotation mode, on every notification.
    void param_changed(c_brush* brush, int id) override;
};

// No item for mix mode 4.
class s_brush_mix_mode_list : public s_brush_menu_list {
public:
    explicit s_brush_mix_mode_list(void* owner = nullptr);
};

// The brush's pressure-mode names, all tagged 0.
class s_brush_prs_mode_list : public s_brush_menu_list {
public:
    explicit s_brush_prs_mode_list(void* owner = nullptr);
    void on_changed() override;
    void param_changed(c_brush* brush, int id) override;
};

class s_brush_type_list : public s_brush_menu_list {
public:
    explicit s_brush_type_list(void* owner = nullptr);
};

// The blend names in the interface's language, all tagged 0; the brush keeps the name picked,
// and the list shows the name the brush keeps.
class s_brush_blend_mode_list : public s_brush_menu_list {
public:
    explicit s_brush_blend_mode_list(void* owner = nullptr);
    void on_changed() override;
    void param_changed(c_brush* brush, int id) override;
};

} // namespace paint
