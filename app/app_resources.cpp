/*
 * Loads images from the program's icon folder and serves bitmaps by number. c_app_resource::load
 * fills the registry through add_bitmap, and app_get_resource_bitmap searches the registry that
 * the application object holds; the layer icons bypass it and go into the caller's array. The
 * registry keeps ownership, so a bitmap it returns must not be deleted.
 */
#include "app/app_resources.h"

#include "app/app_object.h"
#include "foundation/dib.h"
#include "foundation/files.h"
#include "platform/path_map.h"
#include "platform/pixmap_file.h"

#include <QPixmap>

namespace paint {

const char* const k_layer_icon_files[4] = {"layer_visible0.bmp", "layer_visible1.bmp", "folder_open.bmp",
                                           "folder_close.bmp"};

c_dib_resource::c_dib_resource(int resource_id) : id(resource_id), bitmap(new c_dib24) {}

c_dib_resource::~c_dib_resource()
{
    delete bitmap;
}

c_app_resource::~c_app_resource()
{
    // Deleting an entry deletes its bitmap, so pointers obtained from find end with the registry.
    delete_all(items_);
}

void c_app_resource::add_bitmap(int id, const std::string& path)
{
    if (!file_exists(path))
        return;
    auto* entry = new c_dib_resource(id);
    entry->bitmap->load_image(path);
    items_.push_back(entry);
}

void c_app_resource::load(const std::string& program_dir)
{
    static const char* const files[5] = {"\\icon\\layer_visible0.bmp", "\\icon\\layer_visible1.bmp",
                                         "\\icon\\popup_menu.bmp", "\\icon\\tool_panel_visible0.bmp",
                                         "\\icon\\tool_panel_visible1.bmp"};
    for (int i = 0; i < 5; ++i)
        add_bitmap(i, program_dir + files[i]);
    replace_color(find(3), Rgb(180, 180, 180), Rgb(255, 255, 255));
    replace_color(find(4), Rgb(120, 120, 150), Rgb(255, 255, 255));
}

c_dib24* c_app_resource::find(int id) const
{
    // Ids are not checked for duplicates when added; a later entry with the same id stays hidden
    // behind the first.
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i]->id == id)
            return items_[i]->bitmap;
    return nullptr;
}

void load_layer_icons(const std::string& program_dir, QPixmap icons[4])
{
    for (int i = 0; i < 4; ++i) {
        const std::string path = platform::to_system_path(program_dir + "\\icon\\" + k_layer_icon_files[i]);
        icons[i] = platform::load_pixmap_file(QString::fromLocal8Bit(path.c_str()));
    }
}

} // namespace paint

paint::c_dib24* app_get_resource_bitmap(int id)
{
    paint::c_app0* app = paint::get_app();
    return app ? app->resources()->find(id) : nullptr;
}

bool point_in_rect(int x, int y, int left, int top, int width, int height)
{
    // The right and bottom edges are outside: with left 10 and width 5, x = 14 is in and x = 15 is
    // not. A zero width or height contains no point.
    return left <= x && x < left + width && top <= y && y < top + height;
}
