/*
 * Builds a fixed column of sample brushes and applies the clicked one to the current brush. A
 * table made on first use supplies name and text pairs, and the list turns each into a row when it
 * is constructed. A row with text applies it directly; a row with empty text loads a file named
 * after the row instead.
 */
#include "ui/legacy/sample_brush_list.h"

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_presets.h"
#include "brush/brush_records.h"
#include "foundation/config_file.h"
#include "seams/app/program_seam.h"
#include "toolkit/sgui/canvas.h"
#include "ui/legacy/list_rows.h"

#include <array>

namespace paint {

namespace {

constexpr int ROW_WIDTH = 130;

// The entries must come to exactly SAMPLE_BRUSH_ROWS, since the index is not checked here: 1 + 3 +
// 3 + 28 + 27 = 62. Table entries 55 to 57 land in rows 4 to 6, 0 to 27 in rows 7 to 34, and 28 to
// 54 in rows 35 to 61.
std::array<sample_brush_row, SAMPLE_BRUSH_ROWS> make_rows()
{
    std::array<sample_brush_row, SAMPLE_BRUSH_ROWS> rows{};
    int n = 0;
    rows[n++] = {"オイルG", brush_preset_legacy_oil_g};
    for (const char* file_row : {"Gペンもどき境界線", "マジック境界　角", "マジック境界　丸"})
        rows[n++] = {file_row, ""};
    auto add_entries = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            rows[n++] = {brush_preset_names[i], brush_presets_b[i]};
    };
    add_entries(55, 57);
    add_entries(0, 27);
    add_entries(28, 54);
    return rows;
}

} // namespace

const sample_brush_row& sample_brush_row_at(int index)
{
    static const std::array<sample_brush_row, SAMPLE_BRUSH_ROWS> rows = make_rows();
    // An index out of range throws std::out_of_range; a negative one becomes a huge unsigned value
    // and throws too.
    return rows.at(static_cast<std::size_t>(index));
}

std::string sample_brush_path(const std::string& app_dir, const std::string& name)
{
    return app_dir + "/sample_brush/" + name + ".qvb";
}

// ---- Rows -------------------------------------------------------------------------------------

TBrushSampleItem::TBrushSampleItem()
{
    focus_on_click = false;
    erase_background = false;
    set_height(ROW_HEIGHT);
}

TBrushSampleItem::~TBrushSampleItem() = default;

void TBrushSampleItem::paint_at(TCanvas* target, int x, int y)
{
    if (!target)
        return;
    c_canvas scope(target);
    // The row does not have its background erased, so it fills its whole rectangle itself before
    // the text.
    target->brush().set_color(0xFFFFFF);
    target->fill_rect(RECT{x, y, x + width(), y + height()});
    target->text_out_transparent(x + height(), y + 1, name);
}

void TBrushSampleItem::on_left_down(int, int, int)
{
    if (!params_text.empty()) {
        apply_brush_params_text(params_text);
        return;
    }
    c_config_file map(0);
    try {
        map.load(sample_brush_path(get_app_dir(), name));
    } catch (...) {
        // An unreadable file reads as an empty one: a fresh brush.
    }
    // The file is read into a local brush first, so the current brush changes in one step and only
    // if there is one.
    c_custom_brush loaded;
    load_custom_brush(map, "b", loaded);
    if (c_brush* brush = current_brush()) {
        brush->assign(loaded);
        brush->name = loaded.name;
    }
}

// ---- List -------------------------------------------------------------------------------------

TBrushSampleList::TBrushSampleList()
{
    vertical_only = true;
    focus_on_click = false;
    set_height(600);
    // add_sample() puts every row at (0, 0); the single layout_rows() afterwards spreads them out.
    // The last row starts at 61 * 18 = 1098, well past the height of 600, so the column scrolls.
    for (int i = 0; i < SAMPLE_BRUSH_ROWS; ++i)
        add_sample(sample_brush_row_at(i).name, sample_brush_row_at(i).text);
    layout_rows();
}

TBrushSampleList::~TBrushSampleList()
{
    for (sgui::TWinControl2* item : items) {
        body->remove_child(item);
        delete item;
    }
    items.clear();
}

TBrushSampleItem* TBrushSampleList::row(int index) const
{
    // Unlike sample_brush_row_at(), a bad index gives null here.
    return index >= 0 && index < row_count() ? static_cast<TBrushSampleItem*>(items[index]) : nullptr;
}

TBrushSampleItem* TBrushSampleList::add_sample(const std::string& name, const std::string& text)
{
    auto* item = new TBrushSampleItem;
    item->name = name;
    item->params_text = text;
    place_list_item(this, item, 0, 0, ROW_WIDTH, TBrushSampleItem::ROW_HEIGHT);
    item->set_parent(body);
    item->set_visible(true);
    items.push_back(item);
    return item;
}

void TBrushSampleList::layout_rows()
{
    for (int i = 0; i < row_count(); ++i)
        place_list_item(this, items[i], 0, TBrushSampleItem::ROW_HEIGHT * i, ROW_WIDTH, TBrushSampleItem::ROW_HEIGHT);
    layout_children();
    update_extent();
}

} // namespace paint
