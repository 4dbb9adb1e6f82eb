/*
 * Reads named colours from text lines and shows them as clickable rows in a scroll box. load hands
 * each line to parse_line, which tells the hexadecimal form from the decimal one and calls
 * add_color; layout_rows then stacks the rows. A click only sets colours in the colour manager,
 * and the highlight follows at the idle pass, when each row compares its own colour with the
 * active one. The list deletes its rows, which are also chained from each to the one below.
 */
#include "ui/legacy/named_color_list.h"

#include "color/color_mgr.h"
#include "foundation/gdi_helpers.h"
#include "foundation/string_list.h"
#include "foundation/strings.h"
#include "platform/winnls.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/idle_controls.h"
#include "tools/tool_data.h"
#include "ui/legacy/layer_panels.h"
#include "ui/legacy/list_rows.h"

#include <cctype>

namespace paint {

namespace {

constexpr int ROW_WIDTH = 130;
constexpr int32_t SELECTED_BACK = 200 | (200 << 8) | (250 << 16);

// Red goes into the lowest byte: (255, 128, 0) gives 255 + 128 * 256 = 33023.
int32_t colorref_of(const Rgb& c)
{
    return c.r | (c.g << 8) | (c.b << 16);
}

// Also works for the negative char values that double-byte text can contain, for which the
// library's isdigit is undefined.
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The run of decimal digits starting at or after `at` (other characters skipped); `at` moves
// past it.  Empty when the line ends first.
std::string next_digit_run(const std::string& text, size_t& at)
{
    // For "12, 34" with at = 0, the first call returns "12" and leaves at on the comma; the second
    // returns "34".
    while (at < text.size() && !is_digit(text[at]))
        ++at;
    const size_t start = at;
    while (at < text.size() && is_digit(text[at]))
        ++at;
    return text.substr(start, at - start);
}

} // namespace

// ---- Rows -------------------------------------------------------------------------------------

TNamedColorItem::TNamedColorItem()
{
    focus_on_click = false;
    // paint_at fills the whole row itself, so no separate erasing is needed.
    erase_background = false;
    set_height(ROW_HEIGHT);
    app_add_idle_control(this);
}

TNamedColorItem::~TNamedColorItem()
{
    app_remove_idle_control(this);
}

void TNamedColorItem::paint_at(TCanvas* target, int x, int y)
{
    if (!target)
        return;
    c_canvas scope(target);
    const int h = height();
    target->brush().set_color(selected ? SELECTED_BACK : 0xFFFFFF);
    target->fill_rect(RECT{x, y, x + width(), y + h});
    target->brush().set_color(colorref_of(color));
    // With h = 18 the square runs from x + 1 to x + 16, and the name starts at x + 18.
    target->fill_rect(RECT{x + 1, y + 1, x + h - 2, y + h - 2});
    target->text_out_transparent(x + h, y + 1, name);
}

void TNamedColorItem::on_left_down(int, int, int)
{
    ColorMgr* mgr = get_color_mgr();
    if (!mgr)
        return;
    if (modifier_words_match(key_state, "shift")) {
        mgr->set_rgb(color);
        // The last row has no next, so Shift+click there sets the active colour only.
        if (next)
            mgr->set_other_rgb(next->color);
    } else if (modifier_words_match(key_state, "alt")) {
        mgr->set_other_rgb(color);
    } else {
        mgr->set_rgb(color);
    }
}

void TNamedColorItem::on_idle()
{
    ColorMgr* mgr = get_color_mgr();
    if (!mgr)
        return;
    // Colours are compared, not clicks, so rows of equal colour are all shown selected.
    const bool now = rgb_equal(mgr->get_rgb(), color);
    if (now != selected) {
        selected = now;
        invalidate();
    }
}

// ---- List -------------------------------------------------------------------------------------

TNamedColorList::TNamedColorList()
{
    vertical_only = true;
    focus_on_click = false;
    set_height(200);
}

TNamedColorList::~TNamedColorList()
{
    // The rows are children of the inner body, where add_color put them, so they are detached from
    // there.
    for (sgui::TWinControl2* item : items) {
        body->remove_child(item);
        delete item;
    }
    items.clear();
}

TNamedColorItem* TNamedColorList::row(int index) const
{
    // An index outside the rows gives null; add_color relies on this when it asks for row -1 of an
    // empty list.
    return index >= 0 && index < row_count() ? static_cast<TNamedColorItem*>(items[index]) : nullptr;
}

// Rows from an earlier load stay, and the new ones are appended below them.
void TNamedColorList::load(const std::string& path)
{
    c_string_list lines;
    try {
        lines.load(path);
    } catch (...) {
        // A file that cannot be read gives no rows.
    }
    for (int i = 0; i < lines.size(); ++i)
        parse_line(lines.get(i));
    layout_rows();
}

void TNamedColorList::parse_line(const std::string& line)
{
    size_t at = 0;
    // Double-byte characters are stepped over whole, because in Shift-JIS a second byte can have
    // the code of "@". A lead byte at the very end moves at past the size, hence the >= test
    // below.
    while (at < line.size() && line[at] != '#' && line[at] != '@')
        at += IsDBCSLeadByte(static_cast<BYTE>(line[at])) ? 2 : 1;
    if (at >= line.size())
        return;
    const std::string name = line.substr(0, at);
    const std::string rest = line.substr(at + 1);
    if (line[at] == '#') {
        // The three bytes read rest[0] to rest[5], so six characters must be there; anything after
        // them is ignored.
        if (rest.size() <= 5)
            return;
        // For "1E90FF", byte(0) is 1 * 16 + 14 = 30, byte(1) is 144 and byte(2) is 255.
        auto byte = [&](int k) { return hex_digit_value(rest[2 * k]) * 16 + hex_digit_value(rest[2 * k + 1]); };
        add_color(Rgb(byte(0), byte(1), byte(2)), name);
        return;
    }
    size_t pos = 0;
    std::string runs[3];
    for (std::string& run : runs) {
        run = next_digit_run(rest, pos);
        if (run.empty())
            return;
    }
    int values[3];
    try {
        for (int k = 0; k < 3; ++k)
            values[k] = string_to_int(runs[k]);
    } catch (...) {
        // A run too long for a number: the line is no colour.
        return;
    }
    // Only the low eight bits count, so 300 becomes 44.
    add_color(Rgb(values[0] & 0xFF, values[1] & 0xFF, values[2] & 0xFF), name);
}

TNamedColorItem* TNamedColorList::add_color(const Rgb& color, const std::string& name)
{
    auto* item = new TNamedColorItem;
    item->color = color;
    item->name = name;
    // Looked up before the new row is pushed, so this is still the previous last row.
    if (TNamedColorItem* last = row(row_count() - 1))
        last->next = item;
    // The place at the top is provisional; a caller of add_color has to run layout_rows afterwards
    // to give the row its own line.
    place_list_item(this, item, 0, 0, ROW_WIDTH, TNamedColorItem::ROW_HEIGHT);
    item->set_parent(body);
    item->set_visible(true);
    items.push_back(item);
    return item;
}

void TNamedColorList::layout_rows()
{
    for (int i = 0; i < row_count(); ++i)
        place_list_item(this, items[i], 0, TNamedColorItem::ROW_HEIGHT * i, ROW_WIDTH, TNamedColorItem::ROW_HEIGHT);
    // place_list_item only stored the virtual positions, so this layout is what moves the rows.
    layout_children();
    update_extent();
}

} // namespace paint
