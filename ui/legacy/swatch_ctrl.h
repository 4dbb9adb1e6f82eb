// The first-generation swatch panel: a strip of five tabs over a grid of colour cells showing
// the current tab's palette (the program's swatch tables 0 to 4, geometry/swatch_table.h).
//
// A click on a cell picks its colour into the active slot, Shift+click the active slot and
// the next cell into the other slot, Alt+click the other slot; Ctrl+click stores the active
// colour into the cell.  The grid's shape comes from parameters 30301 to 30304 (columns, rows,
// cell width, cell height); cells whose index passes the palette's 256 entries show the button
// face and take no click, and a tab's 16 x 16 icon shows only the cells that fit it.
//
// The palettes come from their files through the swatch palette service
// (geometry/swatch_files.h: read once a process, only palettes changed in this run written
// back, safely, keeping what a file holds beyond its 768 bytes) when the control is built, and
// go back to them when it is destroyed.
#pragma once

#include "foundation/dib.h"
#include "foundation/ptrvector.h"
#include "toolkit/sgui/control.h"

#include <string>

namespace paint {
class SwatchTable;
}

class TSwatchBody;
class TSwatchTabs;

class TSwatchControl : public sgui::TWinControl2 {
public:
    // The strip with a tab for each of palettes 0 to 4 (read through the palette service), the
    // grid showing palette 0 under it, laid out.
    explicit TSwatchControl(void* owner = nullptr);
    // Palettes changed by stores or loads go back to their files; a failure is left unsaid.
    ~TSwatchControl() override;

    // The button face over the whole control.
    void paint() override;
    // The grid takes parameters 30301 to 30304; the strip lies at (0, 0), the grid of
    // (cell width x columns + 1) by (cell height x rows + 1) under it, and the control is as
    // wide as the wider of the two and as high as both.
    virtual void update_layout();
    // The current tab's palette to the file at `path` (768 bytes, through the safe save).
    void save_current(const std::string& path);
    // The file at `path`, when there is one, into the current tab's palette, shown at once; the
    // palette then goes back to its own file at the end.
    void load_current(const std::string& path);

    TSwatchBody* grid;
    TSwatchTabs* tabs;
};

class TSwatchTab : public sgui::TGraphicControl2 {
public:
    TSwatchTab(TSwatchTabs* owner, int palette_index);
    ~TSwatchTab() override;

    // The palette's icon (one pixel a cell) at (4, 4) in a sunken bevel while its palette is the
    // grid's, else at (2, 2) in a raised one.
    void paint() override;
    // Makes the tab current.
    void on_left_down(int x, int y, int keys) override;

    // The file into the palette: 768 bytes read (entries past a short file's end white); a
    // missing or unreadable file gives a white palette.  Tells the application "swatch changed".
    void load(const std::string& path);
    // The palette to the file (768 bytes and the bytes it held beyond them).  Throws the
    // stream's texts.
    void save(const std::string& path);

    paint::SwatchTable* palette;
    int palette_index;
    TSwatchTabs* owner_strip;
    paint::c_dib24 icon;
};

class TSwatchTabs : public sgui::TWinControl2 {
public:
    explicit TSwatchTabs(TSwatchControl* owner);
    ~TSwatchTabs() override;

    // A tab for palette `palette_index` of the swatch tables, appended and made a child.
    TSwatchTab* add_tab(int palette_index);
    // Nothing for the current tab; otherwise the grid shows the tab's palette and the old and
    // new current tabs are drawn again.
    void select(TSwatchTab* tab);
    paint::SwatchTable* current_palette() const;
    // Tab i at ((C + 6) i, 0), C + 6 by R + 6 for the grid's C columns and R rows; the strip as
    // wide as all tabs and R + 6 high.
    virtual void update_layout();

    ptrvector<TSwatchTab> tab_list;
    int current = 0;
    TSwatchControl* owner_control;
};

class TSwatchBody : public sgui::TGraphicControl2 {
public:
    TSwatchBody();
    ~TSwatchBody() override;

    // The cells in their entries' colours (the button face past entry 255), grid lines in
    // 0xA0A0A0, the selected cell framed in pure blue.
    void paint() override;
    // Picks or stores by the held keys (see the file comment), selects the cell, draws at once.
    void on_left_down(int x, int y, int keys) override;

    void set_palette(paint::SwatchTable* table, int index);
    // The entry index under (x, y): column and row clamped to the grid, the index to 0..255.
    int cell_at(int x, int y) const;

    int columns = 16;
    int rows = 16;
    int cell_width = 12;
    int cell_height = 12;
    int selected = -1;
    paint::SwatchTable* palette = nullptr;
    int palette_index = 0;
    TSwatchTabs* strip = nullptr;
};
