// The first-generation sample brush list: 62 named brushes in a scrolling column; a click on a
// row turns the current brush into that sample.  Most rows carry their brush as a brush text
// (the built-in preset tables of brush/brush_presets.h); three read it from a brush file,
// "<program folder>/sample_brush/<row name>.qvb", in the custom brush record form under the
// prefix "b" (a missing file gives a fresh brush's values).
#pragma once

#include "toolkit/sgui/scroll_box.h"

#include <string>

namespace paint {

// The built-in rows, in list order: "オイルG" (its own text), the three file rows, then table
// B's entries 55 to 57 and 0 to 54 under the names of brush_preset_names.
struct sample_brush_row {
    const char* name;
    const char* text;  // empty for a row read from its file
};
constexpr int SAMPLE_BRUSH_ROWS = 62;
const sample_brush_row& sample_brush_row_at(int index);

// "<folder>/sample_brush/<name>.qvb".
std::string sample_brush_path(const std::string& app_dir, const std::string& name);

class TBrushSampleItem : public sgui::TWinControl2 {
public:
    enum { ROW_HEIGHT = 18 };

    TBrushSampleItem();
    ~TBrushSampleItem() override;

    void paint() override { paint_at(canvas, 0, 0); }
    // The row's brush to the current brush (the position and keys do not matter).
    void on_left_down(int x, int y, int keys) override;
    // White over the row's rectangle moved by (x, y), the name at (h, 1), transparent.
    virtual void paint_at(TCanvas* target, int x, int y);

    std::string name;
    std::string params_text;
};

class TBrushSampleList : public TQVScrollBox {
public:
    // 600 high, vertical scrolling only, with the 62 built-in rows laid out.
    TBrushSampleList();
    ~TBrushSampleList() override;

    TBrushSampleItem* add_sample(const std::string& name, const std::string& text);
    // Row i at (0, 18 i), 130 by 18; the box places them and takes their extent.
    void layout_rows();

    TBrushSampleItem* row(int index) const;
    int row_count() const { return static_cast<int>(items.size()); }
};

} // namespace paint
