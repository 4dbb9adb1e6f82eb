// The start-up load of the brush library and the tool brush file.
#include "brush/brush_mgr.h"

#include "seams/app/app_seam.h"
#include "brush/brush_records.h"
#include "brush/library_pictures.h"
#include "foundation/config_file.h"
#include "foundation/save_report.h"
#include "foundation/string_list.h"

namespace paint {

namespace {

const char* const TOOL_BRUSH_FILE = "\\config\\brush.cfg";
const char* const TOP_FOLDER = "/";

// The name of a library picture: its file name without the extension.
std::string picture_name(const std::string& file)
{
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// The ".bmp" files, then the ".png" files of the folder, in the order the file system lists
// them; each as (name, path).
template <class Add>
void scan_pictures(const std::string& folder, Add add)
{
    for (const char* pattern : {"\\*.bmp", "\\*.png"}) {
        c_string_list files;
        find_files(folder + pattern, nullptr, &files);
        for (int i = 0; i < files.size(); ++i)
            add(picture_name(files.get(i)), folder + "\\" + files.get(i));
    }
}

// The pictures directly in the folder (folder name "/"), then those of each sub-folder.
template <class Add>
void scan_library(const std::string& root, Add add)
{
    scan_pictures(root, [&](const std::string& name, const std::string& path) { add(name, path, TOP_FOLDER); });
    c_string_list folders;
    find_files(root + "\\*", &folders, nullptr);
    for (int i = 0; i < folders.size(); ++i) {
        const std::string sub = folders.get(i);
        scan_pictures(root + "\\" + sub,
                      [&](const std::string& name, const std::string& path) { add(name, path, sub); });
    }
}

std::string slot_prefix(int slot)
{
    return "brush[" + std::to_string(slot) + "]";
}

} // namespace

std::string c_brush_mgr::tool_brush_file_path() const
{
    return get_app_dir() + TOOL_BRUSH_FILE;
}

void c_brush_mgr::load_library()
{
    const std::string app_dir = get_app_dir();
    scan_library(app_dir + "\\brush_bitmap", [this](const std::string& name, const std::string& path,
                                                   const std::string& folder) { add_tip_bitmap(name, path, folder); });
    scan_library(app_dir + "\\texture", [this](const std::string& name, const std::string& path,
                                              const std::string& folder) { add_texture(name, path, folder); });
    BrushBitmapSource* default_tip = tips_.empty() ? nullptr : tips_[0];

    for (int slot = 0; slot < TOOL_BRUSHES; ++slot) {
        auto* brush = new c_brush;
        if (slot == 1) {
            brush->set_size(20.0, false);
            brush->param_slots[BP_OPACITY].u = 50;
            brush->param_slots[BP_CORRECTION_STYLE].i = 0;
            brush->param_slots[BP_CORRECTION].i = 1;
        }
        brush->tip = default_tip;
        tool_brushes_.push_back(brush);
    }
    current_ = tool_brushes_[0];

    app_add_listener(&app_ui_);
    listening_ = true;

    load_brush_sets();

    if (!tool_brush_file_)
        tool_brush_file_ = new c_config_file(0);
    load_tool_brushes();
}

void c_brush_mgr::load_tool_brushes()
{
    if (!tool_brush_file_)
        return;
    try {
        tool_brush_file_->load(tool_brush_file_path());
    } catch (...) {
        // An unreadable file counts as a missing one: the tool brushes keep their values.
    }
    for (int slot = 0; slot < tool_brushes_.size(); ++slot)
        load_tool_brush(*tool_brush_file_, slot_prefix(slot), *tool_brushes_[slot]);
}

void c_brush_mgr::save_tool_brushes()
{
    if (!tool_brush_file_)
        return;
    for (int slot = 0; slot < tool_brushes_.size(); ++slot)
        save_tool_brush(*tool_brush_file_, slot_prefix(slot), *tool_brushes_[slot]);
    const std::string path = tool_brush_file_path();
    write_or_report(path, [&] { tool_brush_file_->save(path); });
}

} // namespace paint
