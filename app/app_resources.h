// Image resources the application loads from the program folder: the layer panel's icons and
// a registry of bitmaps by number.  The tool cursors are the application listener's
// (app/app_impl.h).
#pragma once

#include "foundation/ptrvector.h"

#include <string>

class QPixmap;

namespace paint {

class c_dib24;

// One registered bitmap.
class c_dib_resource {
public:
    explicit c_dib_resource(int resource_id);
    virtual ~c_dib_resource();
    c_dib_resource(const c_dib_resource&) = delete;
    c_dib_resource& operator=(const c_dib_resource&) = delete;
    int id;
    c_dib24* bitmap;
};

// The application's bitmaps by number (owned).
class c_app_resource {
public:
    c_app_resource() = default;
    virtual ~c_app_resource();
    c_app_resource(const c_app_resource&) = delete;
    c_app_resource& operator=(const c_app_resource&) = delete;

    // Ids 0 to 4 from the "icon" folder under the program folder; in bitmap 3 white becomes
    // (180, 180, 180), in bitmap 4 white becomes (120, 120, 150).
    void load(const std::string& program_dir);
    // Adds the file (converted to 24 bits) under the id; a missing file adds nothing.
    void add_bitmap(int id, const std::string& path);
    // The first entry with the id, or null.
    c_dib24* find(int id) const;
    int size() const { return items_.size(); }

private:
    ptrvector<c_dib_resource> items_;
};

// The four layer icons from "<folder>\icon\": hidden layer ("layer_visible0.bmp"), visible
// layer ("layer_visible1.bmp"), open folder ("folder_open.bmp"), closed folder
// ("folder_close.bmp").  A missing or unreadable file leaves its pixmap null.
void load_layer_icons(const std::string& program_dir, QPixmap icons[4]);

// The layer icon files in order.
extern const char* const k_layer_icon_files[4];

} // namespace paint

// The application's registered bitmap of the id; null without an application.
paint::c_dib24* app_get_resource_bitmap(int id);

// True when left <= x < left + width and top <= y < top + height.
bool point_in_rect(int x, int y, int left, int top, int width, int height);
