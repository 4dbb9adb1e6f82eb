// What the brush-set panel asks of the application: its two brush-set dialogs, run under the
// modal guard, and the application's message hook (slot `brush_sets` of the seam table).
#pragma once

#include "seams/app/seams.h"

#include <cstdint>
#include <string>

namespace paint {

class c_brush_set;
class c_custom_brush;

class c_brush_set_host {
public:
    // The set's name and tool dialog: 1 on OK (the set then holds the new values), 2 otherwise,
    // also without the application object or a set.
    virtual int open_brush_set_form(c_brush_set* set) = 0;
    // A stored brush's name, tool, layer and colour dialog, its name field showing `proposed`:
    // 1 on OK, 2 otherwise, also without the application object or a brush.
    virtual int open_custom_brush_form(c_custom_brush* brush, const std::string& proposed) = 0;
    // The application's message hook: a text and two numbers (the brush-set panel passes its
    // set's address, or 0).  The program acts on none of them.
    virtual void message_hook(const std::string& text, std::intptr_t a, std::intptr_t b) = 0;
    // The application's current texture folder (`texture` true) or tip-bitmap folder, which the
    // legacy folder lists keep there: "" and nothing kept without the application object.
    virtual std::string library_folder(bool texture) = 0;
    virtual void set_library_folder(bool texture, const std::string& folder) = 0;

protected:
    ~c_brush_set_host() = default;
};

// The installed host; throws "program error" when none is installed.
inline c_brush_set_host& brush_set_host()
{
    return require_seam(seams().brush_sets, "brush_sets");
}

} // namespace paint

inline int app_open_brush_set_form(paint::c_brush_set* set)
{
    return paint::brush_set_host().open_brush_set_form(set);
}
inline int app_open_custom_brush_form(paint::c_custom_brush* brush, const std::string& proposed)
{
    return paint::brush_set_host().open_custom_brush_form(brush, proposed);
}
inline void app_on_message(const std::string& text, std::intptr_t a, std::intptr_t b)
{
    paint::brush_set_host().message_hook(text, a, b);
}
