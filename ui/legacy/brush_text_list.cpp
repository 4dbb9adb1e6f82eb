/*
 * Fills a scrolling column with the lines of a text file and hands a clicked line to the letter
 * brush. Loading makes a row per line first and gives the rows their final places at the end. A
 * click writes the shared letter_text_list and then sets the current brush's type through the
 * brush manager.
 */
#include "ui/legacy/brush_text_list.h"

#include "brush/brush_mgr.h"
#include "brush/brush_type_ids.h"
#include "brush/letter_brush.h"
#include "foundation/files.h"
#include "foundation/stream.h"
#include "foundation/string_list.h"
#include "toolkit/sgui/canvas.h"
#include "ui/legacy/list_rows.h"

namespace paint {

namespace {

constexpr int ROW_WIDTH = 130;

} // namespace

const char* const BRUSH_TEXT_LIST_DEFAULT = "\r\nぽろーん\r\n○●◎\r\n★☆";

TBrushTextItem::TBrushTextItem()
{
    focus_on_click = false;
    erase_background = false;
    set_height(ROW_HEIGHT);
}

TBrushTextItem::~TBrushTextItem() = default;

void TBrushTextItem::paint_at(TCanvas* target, int x, int y)
{
    if (!target)
        return;
    c_canvas scope(target);
    target->brush().set_color(0xFFFFFF);
    target->fill_rect(RECT{x, y, x + width(), y + height()});
    target->text_out_transparent(x + height(), y + 1, text);
}

void TBrushTextItem::on_left_down(int, int, int)
{
    // Lives as long as the program: the letter brush reads it at every stroke.
    if (!letter_text_list)
        letter_text_list = new TStringList;
    letter_text_list->set_text(text);
    // Without a brush manager the text list has still been changed; only the brush type stays as
    // it was.
    if (c_brush_mgr* mgr = get_brush_mgr())
        mgr->set_int_param(current_brush(), BP_BRUSH_TYPE, text.empty() ? BRUSH_TYPE_NORMAL : BRUSH_TYPE_LETTER);
}

TBrushTextList::TBrushTextList()
{
    vertical_only = true;
    focus_on_click = false;
    set_height(600);
}

TBrushTextList::~TBrushTextList()
{
    // Each row leaves body before it is deleted, so body keeps no pointer to a deleted child.
    for (sgui::TWinControl2* item : items) {
        body->remove_child(item);
        delete item;
    }
    items.clear();
}

TBrushTextItem* TBrushTextList::row(int index) const
{
    // The cast holds because add_text puts only TBrushTextItem objects into items.
    return index >= 0 && index < row_count() ? static_cast<TBrushTextItem*>(items[index]) : nullptr;
}

void TBrushTextList::load(const std::string& path)
{
    if (!file_exists(path)) {
        try {
            write_file_text(path, BRUSH_TEXT_LIST_DEFAULT);
        } catch (...) {
            // A folder that cannot be written: the list stays empty.
        }
    }
    c_string_list lines;
    try {
        lines.load(path);
    } catch (...) {
        // A file that cannot be read gives no rows.
    }
    // Rows already in the list stay, and the new ones go below them.
    for (int i = 0; i < lines.size(); ++i)
        add_text(lines.get(i));
    layout_rows();
}

TBrushTextItem* TBrushTextList::add_text(const std::string& text)
{
    auto* item = new TBrushTextItem;
    item->text = text;
    // The top of 0 is provisional: rows added one by one overlap until layout_rows runs.
    place_list_item(this, item, 0, 0, ROW_WIDTH, TBrushTextItem::ROW_HEIGHT);
    item->set_parent(body);
    item->set_visible(true);
    items.push_back(item);
    return item;
}

void TBrushTextList::layout_rows()
{
    // Row 3, for instance, gets the top 18 * 3 = 54.
    for (int i = 0; i < row_count(); ++i)
        place_list_item(this, items[i], 0, TBrushTextItem::ROW_HEIGHT * i, ROW_WIDTH, TBrushTextItem::ROW_HEIGHT);
    layout_children();
    update_extent();
}

} // namespace paint
