/*
 * Owns the tool cursors in a map by kind, filled on construction and destroyed with the object.
 * Layer events re-apply the effective tool's cursor through the application. Colour events go
 * straight to the brush engine.
 */
#include "app/app_impl.h"

#include "app/app_object.h"
#include "seams/app/tool_table.h"
#include "brush/brush_engine.h"
#include "foundation/files.h"
#include "seams/tools/tool_cursor.h"
#include "seams/tools/tool_seam.h"

namespace paint {

#define QV_CURSOR_FILE(name, kind, file) {kind, file},
const c_cursor_file k_cursor_files[] = {QV_TOOL_CURSORS(QV_CURSOR_FILE)};
#undef QV_CURSOR_FILE

c_app_impl::c_app_impl(c_app0* app, const std::string& cursor_dir)
    : PicListener("app_impl"), app_(app), dir_(cursor_dir)
{
    load_cursors();
}

c_app_impl::~c_app_impl()
{
    // arrow_ is kept outside the map, so this loop does not destroy it.
    for (auto& entry : cursors_)
        DestroyCursor(entry.second);
    cursors_.clear();
}

void c_app_impl::load_cursors()
{
    for (const c_cursor_file& f : k_cursor_files)
        load_cursor(f.kind, f.file);
    arrow_ = platform::arrow_cursor();
}

void c_app_impl::load_cursor(int kind, const std::string& file_name)
{
    const std::string path = dir_ + "\\" + file_name;
    HCURSOR cursor = file_exists(path) ? LoadCursorFromFileA(path.c_str()) : nullptr;
    auto it = cursors_.find(kind);
    if (it != cursors_.end()) {
        // The map owns its handles: the old one is destroyed before being overwritten, which also
        // ends any copy get_cursor gave out.
        DestroyCursor(it->second);
        it->second = cursor;
    } else {
        cursors_[kind] = cursor;
    }
}

HCURSOR c_app_impl::get_cursor(int kind) const
{
    auto it = cursors_.find(kind);
    return it != cursors_.end() ? it->second : arrow_;
}

void c_app_impl::on_layer_changed(Layer*, int what)
{
    // The plain tool cursor is enough here: set_cursor_kind checks each view's current layer
    // itself and swaps in kind 3 over a hidden one.
    if (what == LAYER_CHANGED_VISIBLE && app_)
        app_->set_cursor_kind(tool_cursor(::get_effective_tool()));
}

void c_app_impl::on_color_changed(const RgbHsv& color, int)
{
    if (BrushEngine* engine = get_brush_engine())
        engine->set_paint_color(color.rgb);
}

void c_app_impl::on_current_layer_changed(Layer*, Layer*)
{
    if (app_)
        app_->set_cursor_kind(tool_cursor(::get_effective_tool()));
}

PicListener* app_impl_pic_listener(c_app_impl* impl)
{
    return impl;
}

} // namespace paint
