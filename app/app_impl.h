// The application's own listener: it follows the pictures (a change of the current layer or
// of its visibility re-applies the tool cursor, which shows the no-paint cursor over a hidden
// layer) and keeps the tool cursors loaded from the program's "cursor" folder.
#pragma once

#include "document/pic_listener.h"
#include "platform/cursor.h"
#include "color/color_mgr.h"

#include <map>
#include <string>

namespace paint {

class c_app0;

class c_app_impl : public PicListener, public ColorListener {
public:
    // Loads the cursors from the folder (program form, no trailing separator).
    c_app_impl(c_app0* app, const std::string& cursor_dir);
    // Releases the cursors.
    ~c_app_impl() override;

    // The cursor files by kind (1 to 19), then the arrow.
    void load_cursors();
    // One file into the map: null when it is missing or does not load.  A later load of the
    // same kind replaces the entry.
    void load_cursor(int kind, const std::string& file_name);
    // Null for a kind whose file was missing, the arrow for a kind without an entry.
    HCURSOR get_cursor(int kind) const;

    void on_layer_changed(Layer* layer, int what) override;
    void on_current_layer_changed(Layer* new_layer, Layer* old_layer) override;
    // The brush engine paints in the colour of either slot that changed.
    void on_color_changed(const RgbHsv& color, int index) override;

private:
    c_app0* app_;
    std::string dir_;
    std::map<int, HCURSOR> cursors_;
    HCURSOR arrow_ = nullptr;
};

// The listener part of the application's listener (null for null): the document commands
// give it to every picture they open.
PicListener* app_impl_pic_listener(c_app_impl* impl);

// The cursor files in the order they load, with their kinds (QV_TOOL_CURSORS,
// seams/app/tool_table.h).
struct c_cursor_file {
    int kind;
    const char* file;
};
extern const c_cursor_file k_cursor_files[19];

} // namespace paint
