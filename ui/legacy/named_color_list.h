// The first-generation named colour list: a scrolling column of rows, each a colour square and
// a name read from a text file, one colour a line:
//
//   name#RRGGBB     (six hexadecimal digits after "#", high digit first)
//   name@R G B      (three runs of decimal digits after "@", anything else between them)
//
// A click on a row makes its colour the active colour, Alt+click the other colour, and
// Shift+click the active colour with the next row's colour as the other one.  A row is shown
// selected while the active colour is its colour, checked at every idle pass.
#pragma once

#include "foundation/rgb.h"
#include "foundation/strings.h"
#include "toolkit/sgui/scroll_box.h"


#include <string>

namespace paint {

class TNamedColorItem : public sgui::TWinControl2 {
public:
    enum { ROW_HEIGHT = 18 };

    // 18 high, listed with the idle pass.
    TNamedColorItem();
    ~TNamedColorItem() override;

    void paint() override { paint_at(canvas, 0, 0); }
    void on_left_down(int x, int y, int keys) override;
    void on_left_up(int x, int y, int keys) override {}
    // The row's rectangle moved by (x, y): (200, 200, 250) while selected, else white; the
    // colour square from (1, 1) to (h - 2, h - 2); the name at (h, 1), transparent.
    virtual void paint_at(TCanvas* target, int x, int y);
    // Selected follows the active colour; the row is drawn again when that changes.
    void on_idle() override;

    TNamedColorItem* next = nullptr;
    Rgb color;
    std::string name;
    bool selected = false;
};

class TNamedColorList : public TQVScrollBox {
public:
    // 200 high, vertical scrolling only.
    TNamedColorList();
    // The rows go with the list.
    ~TNamedColorList() override;

    // Every line of the file (empty lines skipped) through parse_line, then the layout; a
    // missing file adds nothing.
    void load(const std::string& path);
    // At most one row for the line; a line in neither form, or with too few digits, adds none.
    void parse_line(const std::string& line);
    // A row appended below the others (the last row's next).
    TNamedColorItem* add_color(const Rgb& color, const std::string& name);
    // Row i at (0, 18 i), 130 by 18; the box places them and takes their extent.
    void layout_rows();

    TNamedColorItem* row(int index) const;
    int row_count() const { return static_cast<int>(items.size()); }
};

} // namespace paint
