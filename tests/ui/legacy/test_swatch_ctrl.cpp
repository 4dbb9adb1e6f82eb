// The swatch grid: its layout from the grid parameters, picks and stores by the held keys, the
// tabs, the palette files through the swatch palette service (only the changed palette written,
// bytes past 768 kept, short and unreadable files), grids larger than a palette, and the drawing
// checked pixel by pixel.
#include "tests/ui/legacy/color_fixture.h"
#include "tests/ui/legacy/legacy_drawing.h"

#include "foundation/files.h"
#include "geometry/swatch_files.h"
#include "geometry/swatch_table.h"
#include "platform/keyboard.h"
#include "ui/legacy/swatch_ctrl.h"

#include <QFile>

#include <filesystem>
#include <fstream>

namespace swatch_ctrl_tests {

using namespace legacytest;

QByteArray file_bytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write_bytes(const std::string& path, const QByteArray& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

QRgb q(const paint::Rgb& c)
{
    return qRgb(c.r, c.g, c.b) & 0xFFFFFF;
}

QRgb rgb_of_entry(const paint::SwatchTable& t, int i)
{
    const paint::Rgb& c = t.entries[i].rgb;
    return qRgb(c.r, c.g, c.b) & 0xFFFFFF;
}

// A palette file whose entry i is (i, 255 - i, 7 * i mod 256), `extra` bytes after them.
QByteArray ramp(int palette, int length = 768)
{
    QByteArray b;
    for (int i = 0; i < 256; ++i) {
        b.append(static_cast<char>(i));
        b.append(static_cast<char>(255 - i));
        b.append(static_cast<char>((7 * i + palette) & 0xFF));
    }
    while (b.size() < length)
        b.append(static_cast<char>(0x5A));
    return b.left(length);
}

class SwatchCtrl : public ColorLegacy {
protected:
    void SetUp() override
    {
        ColorLegacy::SetUp();
        seams.app_dir_override = settings->program_dir;
        for (int i = 0; i < paint::SWATCH_PANEL_PALETTES; ++i)
            saved[i] = *paint::swatch_table(i);
    }
    void TearDown() override
    {
        for (int i = 0; i < paint::SWATCH_PANEL_PALETTES; ++i)
            *paint::swatch_table(i) = saved[i];
        paint::prm::swatch_cell_size1 = 16;
        paint::prm::swatch_cell_size2 = 16;
        paint::prm::swatch_cell_size3 = 12;
        paint::prm::swatch_cell_size4 = 12;
        ColorLegacy::TearDown();
    }
    std::string file(int palette) const { return settings->dir + "/config/cols0" + std::to_string(palette) + ".act"; }
    QWidget* grid_widget(TSwatchControl& c) const { return platform::window_widget(c.grid->window_handle); }
    // The control as the screen shows it, its windows composed.
    QImage shown(hosted& h) const
    {
        qvtest::settle();
        return h.host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void click(QWidget* w, QPoint p)
    {
        press(w, p);
        release(w, p);
    }

    paint::c_swatch_palette_files_scope files;  // each test a fresh start
    paint::SwatchTable saved[paint::SWATCH_PANEL_PALETTES];
};

// The grid as the screen shows it: cells in their entries' colours (button face past 255),
// lines 0xA0A0A0 at k x cell size, the selected cell framed blue.
Mismatches grid_drawing(const view& v, const TSwatchBody& g)
{
    Mismatches out;
    const int w = g.cell_width * g.columns + 1, h = g.cell_height * g.rows + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int j = std::min(x / g.cell_width, g.columns - 1), i = std::min(y / g.cell_height, g.rows - 1);
            const int entry = i * g.columns + j;
            const bool line = x % g.cell_width == 0 || y % g.cell_height == 0;
            const int sj = g.selected % g.columns, si = g.selected / g.columns;
            const int fx = x - sj * g.cell_width, fy = y - si * g.cell_height;
            const bool frame = g.selected >= 0 && fx >= 0 && fy >= 0 && fx < g.cell_width && fy < g.cell_height &&
                               (fx == 0 || fy == 0 || fx == g.cell_width - 1 || fy == g.cell_height - 1);
            if (frame)
                v.expect(out, x, y, 0x0000FF, "selected frame");
            else if (line)
                v.expect(out, x, y, 0xA0A0A0, "grid line");
            else
                v.expect(out, x, y, entry < 256 ? rgb_of_entry(*g.palette, entry) : button_face(), "cell");
        }
    return out;
}

// Tab k of the strip: its icon, one pixel a cell of the first 16 by 16, at (4, 4) under a
// sunken bevel when current, else at (2, 2) under a raised one.
Mismatches tab_drawing_of(const QImage& image, const TSwatchTab& tab, const TSwatchBody& g, bool current)
{
    Mismatches out;
    const view v{image, QPoint(tab.left(), tab.top())};
    bevel(out, v, tab.width(), tab.height(), current);
    const int o = current ? 4 : 2;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            const int entry = i * g.columns + j;
            const bool cell = j < g.columns && i < g.rows && entry < 256;
            v.expect(out, o + j, o + i, cell ? rgb_of_entry(*tab.palette, entry) : button_face(), "icon");
        }
    return out;
}

TEST_F(SwatchCtrl, DefaultLayoutAndTheLayoutOfLargerGrids)
{
    TSwatchControl control;
    ASSERT_EQ(control.tabs->tab_list.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const TSwatchTab* t = control.tabs->tab_list.at(i);
        EXPECT_EQ(t->palette, paint::swatch_table(i));
        EXPECT_EQ((std::vector<int>{t->left(), t->top(), t->width(), t->height()}), (std::vector<int>{22 * i, 0, 22, 22}));
    }
    EXPECT_EQ(control.tabs->width(), 110);
    EXPECT_EQ(control.tabs->height(), 22);
    EXPECT_EQ((std::vector<int>{control.grid->left(), control.grid->top(), control.grid->width(), control.grid->height()}),
              (std::vector<int>{0, 22, 193, 193}));
    EXPECT_EQ(control.width(), 193);
    EXPECT_EQ(control.height(), 215);
    EXPECT_EQ(control.tabs->current_palette(), paint::swatch_table(0));

    // 24 by 8 cells of 8 by 20: tabs 30 x 14, strip 150 wide, grid 193 x 161.
    paint::prm::swatch_cell_size1 = 24;
    paint::prm::swatch_cell_size2 = 8;
    paint::prm::swatch_cell_size3 = 8;
    paint::prm::swatch_cell_size4 = 20;
    control.update_layout();
    EXPECT_EQ(control.tabs->tab_list.at(4)->left(), 120);
    EXPECT_EQ(control.tabs->tab_list.at(4)->width(), 30);
    EXPECT_EQ(control.tabs->height(), 14);
    EXPECT_EQ(control.grid->width(), 193);
    EXPECT_EQ(control.grid->height(), 161);
    EXPECT_EQ(control.grid->top(), 14);
    EXPECT_EQ(control.width(), 193);
    EXPECT_EQ(control.height(), 175);
}

TEST_F(SwatchCtrl, CellAtClampsColumnRowAndIndex)
{
    TSwatchControl control;
    TSwatchBody& g = *control.grid;
    struct Case {
        int x, y, cell;
    } cases[] = {// x * 16 / 193: column 1 starts at 13
                 {0, 0, 0},       {12, 12, 0},      {13, 0, 1},        {192, 0, 15},  {500, 0, 15},
                 {-40, 30, 32},   {0, 192, 240},    {192, 192, 255},   {999, 999, 255}, {-5, -5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(g.cell_at(c.x, c.y), c.cell) << c.x << "," << c.y;
    // A grid of 24 by 24 cells: the index stops at 255.
    paint::prm::swatch_cell_size1 = paint::prm::swatch_cell_size2 = 24;
    paint::prm::swatch_cell_size3 = paint::prm::swatch_cell_size4 = 8;
    control.update_layout();
    EXPECT_EQ(g.cell_at(8 * 23 + 1, 8 * 23 + 1), 255);
    EXPECT_EQ(g.cell_at(8 * 15 + 1, 8 * 10 + 1), 10 * 24 + 15);
}

TEST_F(SwatchCtrl, ClicksPickByTheHeldKeysAndCtrlStoresTheActiveColour)
{
    write_bytes(file(0), ramp(0));
    TSwatchControl control;
    const paint::SwatchTable& t = *paint::swatch_table(0);
    EXPECT_EQ(rgb_of_entry(t, 17), qRgb(17, 238, 119) & 0xFFFFFF);
    hosted h(control, 0, 0, 193, 215);
    QWidget* g = grid_widget(control);
    ASSERT_NE(g, nullptr);
    // Plain: the active slot; cell (1, 2) is entry 33.
    click(g, QPoint(18, 30));
    EXPECT_EQ(q(mgr->get_rgb()), q(t.entries[33].rgb));
    EXPECT_EQ(control.grid->selected, 33);
    // Alt alone: the other slot only.
    const paint::Rgb active = mgr->get_rgb();
    paint::key_state.alt = 1;
    click(g, QPoint(30, 6));
    paint::key_state.alt = 0;
    EXPECT_EQ(q(mgr->get_rgb()), q(active));
    EXPECT_EQ(q(mgr->get_other_rgb()), q(t.entries[2].rgb));
    // Shift on the last cell: both slots take entry 255.
    paint::key_state.shift = 1;
    click(g, QPoint(190, 190));
    EXPECT_EQ(q(mgr->get_rgb()), q(t.entries[255].rgb));
    EXPECT_EQ(q(mgr->get_other_rgb()), q(t.entries[255].rgb));
    // Shift elsewhere: the cell and the next one.
    click(g, QPoint(6, 6));
    paint::key_state.shift = 0;
    EXPECT_EQ(q(mgr->get_rgb()), q(t.entries[0].rgb));
    EXPECT_EQ(q(mgr->get_other_rgb()), q(t.entries[1].rgb));
    EXPECT_EQ(seams.app_messages.size(), 0u) << "picks tell the application nothing";

    // Ctrl: the active colour into the cell, whole (RGB and HSV), the frame on it; the slots
    // stay.  Again on a cell that already holds it: still a store.
    mgr->set_rgb(paint::Rgb(10, 200, 30));
    const paint::RgbHsv stored = mgr->get_color();
    platform::set_key_down(VK_CONTROL, true);
    click(g, QPoint(30, 42));  // entry 50
    EXPECT_EQ(q(t.entries[50].rgb), q(stored.rgb));
    EXPECT_EQ(t.entries[50].hsv.h, stored.hsv.h);
    EXPECT_EQ(control.grid->selected, 50);
    click(g, QPoint(30, 42));
    platform::set_key_down(VK_CONTROL, false);
    EXPECT_EQ(q(mgr->get_rgb()), q(stored.rgb));
    EXPECT_TRUE(paint::swatch_palette_files().changed(0));
    EXPECT_FALSE(paint::swatch_palette_files().changed(1));
    ASSERT_EQ(seams.app_messages.size() >= 2, true);
    EXPECT_EQ(seams.app_messages.back().first, "swatch changed");
    EXPECT_EQ(grid_drawing(view{shown(h), QPoint(0, 22)}, *control.grid), Mismatches());
}

TEST_F(SwatchCtrl, TabsSwitchTheGridAndTheBevelAndTheDrawingHolds)
{
    for (int p = 0; p < 5; ++p)
        write_bytes(file(p), ramp(p * 40));
    TSwatchControl control;
    hosted h(control, 0, 0, 193, 215);
    control.grid->selected = 20;
    control.grid->invalidate();
    const QImage before = shown(h);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(tab_drawing_of(before, *control.tabs->tab_list.at(k), *control.grid, k == 0), Mismatches()) << "tab " << k;
    // The current tab: nothing changes.
    QWidget* tab0 = platform::window_widget(control.tabs->tab_list.at(0)->window_handle);
    click(tab0, QPoint(5, 5));
    EXPECT_EQ(control.tabs->current, 0);
    // Tab 3: the grid shows palette 3, tab 3 is sunken and tab 0 raised.
    click(platform::window_widget(control.tabs->tab_list.at(3)->window_handle), QPoint(5, 5));
    EXPECT_EQ(control.tabs->current, 3);
    EXPECT_EQ(control.grid->palette, paint::swatch_table(3));
    const QImage after = shown(h);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(tab_drawing_of(after, *control.tabs->tab_list.at(k), *control.grid, k == 3), Mismatches()) << "tab " << k;
    EXPECT_EQ(grid_drawing(view{after, QPoint(0, 22)}, *control.grid), Mismatches());
}

TEST_F(SwatchCtrl, GridsLargerThanAPaletteShowTheFaceTakeNoClickAndClipTheIcon)
{
    write_bytes(file(0), ramp(0));
    paint::prm::swatch_cell_size1 = paint::prm::swatch_cell_size2 = 24;
    paint::prm::swatch_cell_size3 = paint::prm::swatch_cell_size4 = 8;
    TSwatchControl control;
    hosted h(control, 0, 0, control.width(), control.height());
    ASSERT_EQ(control.grid->height(), 193);
    mgr->set_rgb(paint::Rgb(1, 2, 3));
    // Row 20, column 5: entry 485, past the palette.
    QWidget* g = grid_widget(control);
    press(g, QPoint(8 * 5 + 3, 8 * 20 + 3));
    release(g, QPoint(8 * 5 + 3, 8 * 20 + 3));
    EXPECT_EQ(q(mgr->get_rgb()), q(paint::Rgb(1, 2, 3)));
    EXPECT_EQ(control.grid->selected, -1);
    platform::set_key_down(VK_CONTROL, true);
    press(g, QPoint(8 * 5 + 3, 8 * 20 + 3));
    release(g, QPoint(8 * 5 + 3, 8 * 20 + 3));
    platform::set_key_down(VK_CONTROL, false);
    EXPECT_FALSE(paint::swatch_palette_files().changed(0));
    // Entry 250 (row 10, column 10) is a cell.
    press(g, QPoint(83, 83));
    release(g, QPoint(83, 83));
    EXPECT_EQ(q(mgr->get_rgb()), q(paint::swatch_table(0)->entries[250].rgb));
    const QImage image = shown(h);
    EXPECT_EQ(grid_drawing(view{image, QPoint(0, control.tabs->height())}, *control.grid), Mismatches());
    const QImage& strip = image;
    EXPECT_EQ(tab_drawing_of(strip, *control.tabs->tab_list.at(0), *control.grid, true), Mismatches());
    EXPECT_EQ(tab_drawing_of(strip, *control.tabs->tab_list.at(1), *control.grid, false), Mismatches());
}

TEST_F(SwatchCtrl, OnlyTheChangedPaletteIsWrittenAndWhatItsFileHeldBeyond768Stays)
{
    // Palette 0: a file with 40 bytes more; 1: short (100 bytes, 33 entries); 2: a folder in its
    // place (unreadable); 3: missing; 4: whole.
    write_bytes(file(0), ramp(0, 808));
    write_bytes(file(1), ramp(1, 100));
    std::filesystem::create_directories(file(2));
    write_bytes(file(4), ramp(4));
    const QByteArray four = file_bytes(file(4));
    {
        TSwatchControl control;
        const paint::SwatchTable& p0 = *paint::swatch_table(0);
        EXPECT_EQ(rgb_of_entry(p0, 255), qRgb(255, 0, (7 * 255) & 0xFF) & 0xFFFFFF) << "the first 768 bytes";
        EXPECT_EQ(rgb_of_entry(*paint::swatch_table(1), 32), qRgb(32, 223, (7 * 32 + 1) & 0xFF) & 0xFFFFFF);
        EXPECT_EQ(rgb_of_entry(*paint::swatch_table(1), 33), 0xFFFFFF) << "past a short file's end: white";
        EXPECT_EQ(rgb_of_entry(*paint::swatch_table(2), 0), 0xFFFFFF);
        EXPECT_EQ(rgb_of_entry(*paint::swatch_table(3), 100), 0xFFFFFF);
        EXPECT_FALSE(file_exists(settings->program_dir + "\\config\\cols03.act")) << "not made until the control goes";

        // Stores into palettes 0, 2 (unreadable) and 3 (missing).
        hosted h(control, 0, 0, 193, 215);
        mgr->set_rgb(paint::Rgb(9, 8, 7));
        platform::set_key_down(VK_CONTROL, true);
        for (int tab : {0, 2, 3}) {
            QWidget* t = platform::window_widget(control.tabs->tab_list.at(tab)->window_handle);
            press(t, QPoint(5, 5));
            release(t, QPoint(5, 5));
            press(grid_widget(control), QPoint(6 + 12 * tab, 6));
            release(grid_widget(control), QPoint(6 + 12 * tab, 6));
        }
        platform::set_key_down(VK_CONTROL, false);
    }
    const QByteArray zero = file_bytes(file(0));
    ASSERT_EQ(zero.size(), 808);
    EXPECT_EQ(zero.left(3), QByteArray("\x09\x08\x07", 3));
    EXPECT_EQ(zero.mid(3), ramp(0, 808).mid(3)) << "the other entries and the 40 bytes after them stay";
    EXPECT_EQ(file_bytes(file(1)), ramp(1, 100)) << "untouched: left as it was";
    EXPECT_TRUE(std::filesystem::is_directory(file(2))) << "an unreadable palette is not written";
    const QByteArray three = file_bytes(file(3));
    ASSERT_EQ(three.size(), 768);
    EXPECT_EQ(three.mid(9, 3), QByteArray("\x09\x08\x07", 3));
    EXPECT_EQ(three.at(0), static_cast<char>(0xFF));
    EXPECT_EQ(file_bytes(file(4)), four);

    // The next start reads the stored colour back.
    paint::c_swatch_palette_files_scope next;
    *paint::swatch_table(3) = paint::SwatchTable();
    TSwatchControl again;
    EXPECT_EQ(q(paint::swatch_table(3)->entries[3].rgb), q(paint::Rgb(9, 8, 7)));
}

TEST_F(SwatchCtrl, SaveAndLoadTheCurrentTab)
{
    TSwatchControl control;
    hosted h(control, 0, 0, 193, 215);
    const std::string path = settings->program_dir + "\\mine.act";
    control.save_current(path);
    EXPECT_EQ(file_bytes(settings->dir + "/mine.act"), QByteArray(768, static_cast<char>(0xFF)));
    // A missing file leaves the palette; an existing one is read, longer than 768 or not.
    control.load_current(settings->program_dir + "\\none.act");
    EXPECT_EQ(rgb_of_entry(*paint::swatch_table(0), 5), 0xFFFFFF);
    write_bytes(settings->dir + "/mine.act", ramp(9, 900));
    control.load_current(path);
    EXPECT_EQ(rgb_of_entry(*paint::swatch_table(0), 5), qRgb(5, 250, 44) & 0xFFFFFF);
    EXPECT_EQ(rgb_of_entry(*paint::swatch_table(0), 255), qRgb(255, 0, (7 * 255 + 9) & 0xFF) & 0xFFFFFF);
    EXPECT_EQ(grid_drawing(view{shown(h), QPoint(0, 22)}, *control.grid), Mismatches()) << "shown at once";
    control.save_current(path);
    EXPECT_EQ(file_bytes(settings->dir + "/mine.act").size(), 900) << "the bytes past 768 stay";
}

} // namespace swatch_ctrl_tests
