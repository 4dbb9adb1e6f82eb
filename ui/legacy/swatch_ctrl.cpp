/*
 * Runs a tabbed colour palette panel. The constructor loads the palettes, makes the tabs and hands
 * the current tab's table to the grid; a click on a tab goes to the strip's select, which gives
 * the grid another table. Tabs and grid hold pointers to the same swatch tables, so a colour
 * stored through the grid also belongs in the tab's icon, which has to be redrawn. Stores and
 * loads report the palette as changed to the palette service, which the destructor asks to save.
 * The cell shape is kept in the grid alone, so it must be set before the strip is laid out.
 */
#include "ui/legacy/swatch_ctrl.h"

#include "color/color_mgr.h"
#include "foundation/files.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "geometry/swatch_files.h"
#include "geometry/swatch_table.h"
#include "platform/keyboard.h"
#include "seams/app/brush_set_host.h"
#include "seams/app/program_seam.h"
#include "toolkit/sgui/canvas.h"
#include "tools/tool_data.h"
#include "ui/legacy/bevel.h"
#include "ui/legacy/param_binding.h"

#include <algorithm>

namespace {

// The high bit marks a system colour number, not an RGB value, so it has to go through sys_color
// before its bytes can be read as channels.
constexpr int32_t BUTTON_FACE = static_cast<int32_t>(0x8000000F);
constexpr int32_t GRID_LINE = 0xA0A0A0;
// COLORREF keeps blue in the high byte, so this is blue and not red.
constexpr int32_t SELECTED_FRAME = 0xFF0000;
constexpr int ICON_SIZE = 16;
constexpr int TAB_COUNT = 5;

// Red goes into the lowest byte, as COLORREF wants: r = 1, g = 2, b = 3 gives 0x030201.
int32_t colorref_of(const paint::Rgb& c)
{
    return c.r | (c.g << 8) | (c.b << 16);
}

void fill(TCanvas& canvas, int l, int t, int r, int b, int32_t color)
{
    canvas.brush().set_color(color);
    canvas.fill_rect(RECT{l, t, r, b});
}

void say_swatch_changed()
{
    app_on_message("swatch changed", 0, 0);
}

// A failed lookup becomes an empty string, which the constructor and the destructor both take to
// mean that there are no palette files to read or write.
std::string program_folder()
{
    try {
        return get_app_dir();
    } catch (...) {
        return std::string();
    }
}

} // namespace

// ---- Control ----------------------------------------------------------------------------------

TSwatchControl::TSwatchControl(void* owner)
{
    this->owner = owner;
    focus_on_click = false;
    set_height(208);
    const std::string folder = program_folder();
    if (!folder.empty())
        paint::swatch_palette_files().load(folder);
    tabs = new TSwatchTabs(this);
    tabs->set_parent(this);
    for (int i = 0; i < TAB_COUNT; ++i)
        tabs->add_tab(i);
    grid = new TSwatchBody;
    grid->strip = tabs;
    // The tabs must be in the list by now: with an empty list current_palette() gives null and the
    // grid would start without a palette.
    grid->set_palette(tabs->current_palette(), tabs->current);
    grid->set_parent(this);
    // Needs both children. A virtual call made in a constructor runs this class's version, even
    // when a derived class overrides it.
    update_layout();
}

TSwatchControl::~TSwatchControl()
{
    const std::string folder = program_folder();
    if (!folder.empty()) {
        // An exception that left the destructor would end the program, so a failed save stops
        // here.
        try {
            paint::swatch_palette_files().save(folder);
        } catch (...) {
            // A palette that cannot be written stays as its file was.
        }
    }
    // Each child leaves the list of children before it is deleted, so that no freed pointer stays
    // there.
    remove_child(grid);
    delete grid;
    remove_child(tabs);
    delete tabs;
}

void TSwatchControl::paint()
{
    c_canvas scope(canvas);
    fill(*canvas, 0, 0, width(), height(), BUTTON_FACE);
}

void TSwatchControl::update_layout()
{
    grid->columns = paint::prm::swatch_cell_size1;
    grid->rows = paint::prm::swatch_cell_size2;
    grid->cell_width = paint::prm::swatch_cell_size3;
    grid->cell_height = paint::prm::swatch_cell_size4;
    // The strip sizes its tabs from the grid's columns and rows, so this comes after the four
    // assignments above and before the strip's size is used below.
    tabs->update_layout();
    // The extra pixel holds the closing grid line: 16 columns of 12 put the last line at x = 192,
    // so the grid is 193 wide.
    const int grid_w = grid->cell_width * grid->columns + 1;
    const int grid_h = grid->cell_height * grid->rows + 1;
    tabs->set_bounds(0, 0, tabs->width(), tabs->height());
    grid->set_bounds(0, tabs->height(), grid_w, grid_h);
    // With a 16 by 16 grid of 12 pixel cells the strip is 5 x 22 = 110 wide and 22 high, so the
    // control becomes 193 by 215.
    set_bounds(left(), top(), std::max(grid_w, tabs->width()), tabs->height() + grid_h);
    grid->invalidate();
}

void TSwatchControl::save_current(const std::string& path)
{
    if (tabs->tab_list.size() > tabs->current)
        tabs->tab_list.at(tabs->current)->save(path);
}

void TSwatchControl::load_current(const std::string& path)
{
    // The file is checked first because the tab's load would replace the palette's colours even
    // when there is nothing to read.
    if (!grid->palette || !file_exists(path) || tabs->tab_list.size() <= tabs->current)
        return;
    TSwatchTab* tab = tabs->tab_list.at(tabs->current);
    tab->load(path);
    // The load wrote straight into the shared table; without this mark the service would not know
    // that the palette has to be written back.
    paint::swatch_palette_files().mark_changed(tab->palette_index);
    paint_control_now(grid);
    tab->invalidate();
}

// ---- Tabs -------------------------------------------------------------------------------------

TSwatchTab::TSwatchTab(TSwatchTabs* owner, int index)
    : palette(paint::swatch_table(index)), palette_index(index), owner_strip(owner)
{
    focus_on_click = false;
    // The size that fits a 16 by 16 grid (16 + 6); the strip's layout sets the real one.
    set_bounds(0, 0, 22, 22);
    icon.create(ICON_SIZE, ICON_SIZE);
}

TSwatchTab::~TSwatchTab() = default;

void TSwatchTab::paint()
{
    c_canvas scope(canvas);
    fill(*canvas, 0, 0, width(), height(), BUTTON_FACE);
    const TSwatchBody* grid = owner_strip->owner_control->grid;
    // Without icon memory the tab still shows by its bevel whether it is current.
    if (!icon.bits) {
        draw_button_bevel(*canvas, width(), height(), grid->palette == palette);
        return;
    }
    const paint::Rgb face = [] {
        const COLORREF c = sys_color(BUTTON_FACE);
        return paint::Rgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }();
    // Pixels that no cell reaches keep the button face and so blend into the tab.
    icon.fill(face.r, face.g, face.b);
    // One pixel a cell, as far as the icon and the palette reach.
    const int columns = std::min(grid->columns, ICON_SIZE);
    const int rows = std::min(grid->rows, ICON_SIZE);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            // The full column count is used here, not the clamped one, so the icon shows the
            // grid's top left corner: with 20 columns, icon row 1 starts at entry 20 and entries
            // 16 to 19 are left out.
            const int entry = i * grid->columns + j;
            if (!palette || entry >= paint::SwatchTable::SIZE)
                continue;
            const paint::Rgb& c = palette->entries[entry].rgb;
            unsigned char* p = icon.pixel(j, i);
            // The bitmap keeps its bytes in the order blue, green, red.
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    // The tab counts as current by the grid's palette pointer and not by the strip's index, so the
    // grid must have its new palette before the tabs are drawn.
    const bool current = grid->palette == palette;
    canvas->draw_dib(&icon, current ? 4 : 2, current ? 4 : 2);
    draw_button_bevel(*canvas, width(), height(), current);
}

void TSwatchTab::on_left_down(int, int, int)
{
    owner_strip->select(this);
}

void TSwatchTab::load(const std::string& path)
{
    if (palette)
        paint::read_palette_file(path, *palette);
    // Sent even when there was no palette to fill. Marking the palette as changed is left to the
    // caller.
    say_swatch_changed();
}

void TSwatchTab::save(const std::string& path)
{
    if (palette)
        paint::write_palette_file(path, *palette);
}

TSwatchTabs::TSwatchTabs(TSwatchControl* owner) : owner_control(owner)
{
    focus_on_click = false;
    set_height(22);
}

TSwatchTabs::~TSwatchTabs()
{
    for (int i = 0; i < tab_list.size(); ++i) {
        remove_child(tab_list.at(i));
        delete tab_list.at(i);
    }
    tab_list.resize(0);
}

TSwatchTab* TSwatchTabs::add_tab(int palette_index)
{
    auto* tab = new TSwatchTab(this, palette_index);
    tab_list.push_back(tab);
    tab->set_parent(this);
    return tab;
}

void TSwatchTabs::select(TSwatchTab* tab)
{
    const int index = tab_list.index_of(tab);
    // A tab that is not in this strip has no index and is ignored, like a click on the current
    // tab.
    if (index < 0 || index == current)
        return;
    // Taken before the index changes below, as the old tab has to be redrawn without its sunken
    // bevel.
    TSwatchTab* before = current < tab_list.size() ? tab_list.at(current) : nullptr;
    owner_control->grid->set_palette(tab->palette, tab->palette_index);
    if (before)
        before->invalidate();
    current = index;
    tab->invalidate();
}

paint::SwatchTable* TSwatchTabs::current_palette() const
{
    // Null while the strip has no tabs; the grid then draws button face only.
    return current < tab_list.size() ? tab_list.at(current)->palette : nullptr;
}

void TSwatchTabs::update_layout()
{
    // Six pixels more than one per column leave room for the bevel and the shifted icon: 16
    // columns give tabs 22 wide, with tab 3 at x = 66.
    const int w = owner_control->grid->columns + 6;
    const int h = owner_control->grid->rows + 6;
    for (int i = 0; i < tab_list.size(); ++i)
        tab_list.at(i)->set_bounds(w * i, 0, w, h);
    set_bounds(left(), top(), w * tab_list.size(), h);
}

// ---- Grid -------------------------------------------------------------------------------------

TSwatchBody::TSwatchBody()
{
    focus_on_click = false;
}

TSwatchBody::~TSwatchBody() = default;

void TSwatchBody::set_palette(paint::SwatchTable* table, int index)
{
    // The selected cell number is kept, so the frame stays at the same place in the new palette.
    palette = table;
    palette_index = index;
    invalidate();
}

// Scales by the real size instead of dividing by the cell size: at 193 wide with 16 columns, x =
// 12 gives 192 / 193 = 0 and x = 13 gives 208 / 193 = 1. A zero width or height gives column or
// row 0 and avoids a division by zero. Columns and rows must be at least 1, as std::clamp needs a
// lower bound no greater than the upper.
int TSwatchBody::cell_at(int x, int y) const
{
    const int column = std::clamp(width() > 0 ? x * columns / width() : 0, 0, columns - 1);
    const int row = std::clamp(height() > 0 ? y * rows / height() : 0, 0, rows - 1);
    return std::clamp(column + row * columns, 0, paint::SwatchTable::SIZE - 1);
}

void TSwatchBody::paint()
{
    c_canvas scope(canvas);
    TCanvas& c = *canvas;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const int entry = i * columns + j;
            const bool in_palette = palette && entry < paint::SwatchTable::SIZE;
            fill(c, j * cell_width, i * cell_height, (j + 1) * cell_width, (i + 1) * cell_height,
                 in_palette ? colorref_of(palette->entries[entry].rgb) : BUTTON_FACE);
        }
    c.pen().set_color(GRID_LINE);
    c.select_colours();
    const int w = width(), h = height();
    // One line more than there are rows, to close the bottom edge; the lines come after the cells,
    // which would otherwise paint over them.
    for (int k = 0; k <= rows; ++k) {
        c.move_to(0, k * cell_height);
        c.line_to(w, k * cell_height);
    }
    for (int k = 0; k <= columns; ++k) {
        c.move_to(k * cell_width, 0);
        c.line_to(k * cell_width, h);
    }
    // Checked at each paint because the grid may have shrunk since the click; -1 means no
    // selection.
    if (selected >= 0 && selected < rows * columns && selected < paint::SwatchTable::SIZE) {
        // With 16 columns, cell 37 is column 5 of row 2.
        const int j = selected % columns, i = selected / columns;
        c.brush().set_color(SELECTED_FRAME);
        c.frame_rect(RECT{j * cell_width, i * cell_height, (j + 1) * cell_width, (i + 1) * cell_height});
    }
}

void TSwatchBody::on_left_down(int x, int y, int)
{
    // A cell past the palette's last entry (grids of more than 256 cells) takes no click.
    const int column = std::clamp(width() > 0 ? x * columns / width() : 0, 0, columns - 1);
    const int row = std::clamp(height() > 0 ? y * rows / height() : 0, 0, rows - 1);
    // Tested on the unlimited index, because cell_at cuts it to 255: in a grid of 20 by 16 a click
    // on the last cell, 319, would otherwise pick entry 255.
    if (!palette || column + row * columns >= paint::SwatchTable::SIZE)
        return;
    const int cell = cell_at(x, y);
    selected = cell;
    paint::ColorMgr* mgr = paint::get_color_mgr();
    // GetKeyState gives a negative value while the key is held.
    if (GetKeyState(VK_CONTROL) < 0) {
        if (mgr) {
            palette->entries[cell] = mgr->get_color();
            paint::swatch_palette_files().mark_changed(palette_index);
            say_swatch_changed();
            // The current tab's icon shows the same entry, so it is redrawn too.
            if (strip && strip->current < strip->tab_list.size())
                strip->tab_list.at(strip->current)->invalidate();
        }
    } else if (mgr) {
        paint::RgbHsv entry = palette->entries[cell];
        if (paint::modifier_words_match(paint::key_state, "shift")) {
            // The last entry has no next one, so cell 255 gives itself to both slots.
            paint::RgbHsv next = palette->entries[std::min(paint::SwatchTable::SIZE - 1, cell + 1)];
            mgr->set_color(entry);
            mgr->set_other(next);
        } else if (paint::modifier_words_match(paint::key_state, "alt")) {
            mgr->set_other(entry);
        } else {
            mgr->set_color(entry);
        }
    }
    paint_control_now(this);
}
