// Brush sets and their files, and the brush manager's loading and saving of all sets.
#include "brush/brush_set.h"

#include "seams/app/app_seam.h"
#include "brush/brush_mgr.h"
#include "brush/brush_records.h"
#include "foundation/config_file.h"
#include "foundation/params.h"
#include "foundation/save_report.h"
#include "platform/debug_output.h"

#include <algorithm>

namespace paint {

namespace {

std::string brush_prefix(int i)
{
    return "brush[" + std::to_string(i) + "]";
}

} // namespace

std::string brush_set_file(int index)
{
    return get_app_dir() + "\\config\\brushset0" + std::to_string(index) + ".cfg";
}

c_brush_set::c_brush_set(int count) : file_(new c_config_file(0))
{
    for (int i = 0; i < count; ++i)
        brushes.push_back(new c_custom_brush);
}

c_brush_set::~c_brush_set()
{
    delete_all(brushes);
}

void c_brush_set::load(const std::string& path)
{
    try {
        file_->load(path);
    } catch (...) {
        // An unreadable file counts as a missing one.
        OutputDebugStringA(("brush set: cannot read " + path).c_str());
    }
    name = file_->get_string("name", "");
    tool_text = file_->get_string("tool", "");
    for (int i = 0; i < brushes.size(); ++i)
        load_brush(i);
}

void c_brush_set::save(const std::string& path)
{
    file_->set_string("name", name);
    file_->set_string("tool", tool_text);
    for (int i = 0; i < brushes.size(); ++i)
        save_brush(i);
    file_->save(path);
}

void c_brush_set::load_brush(int i)
{
    if (i >= 0 && i < brushes.size())
        load_custom_brush(*file_, brush_prefix(i), *brushes[i]);
}

void c_brush_set::save_brush(int i)
{
    if (i >= 0 && i < brushes.size())
        save_custom_brush(*file_, brush_prefix(i), *brushes[i]);
}

// ---- The manager's sets ---------------------------------------------------------------------------

void c_brush_mgr::load_brush_sets()
{
    const int count = std::clamp(prm::brushes_per_set, BRUSH_SETS_MIN, BRUSH_SETS_MAX);
    for (int i = 0; i < count; ++i) {
        auto* set = new c_brush_set(BRUSHES_PER_SET);
        brush_sets_.push_back(set);
        set->load(brush_set_file(i));
    }
    sets_loaded_ = true;
}

void c_brush_mgr::save_brush_sets()
{
    // A set that cannot be written keeps its old file, and the user is told.
    for (int i = 0; i < brush_sets_.size(); ++i) {
        const std::string path = brush_set_file(i);
        write_or_report(path, [&] { brush_sets_[i]->save(path); });
    }
}

} // namespace paint
