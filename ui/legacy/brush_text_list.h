// The first-generation letter-text list: a scrolling column of texts that the letter brush
// stamps.  A click on a row adds its text to the letter brush's text list (brush/letter_brush.h)
// and makes the current brush a letter brush (brush type 4), or a normal brush (type 1) when
// the row is empty; the letter brush then takes the list's lines one stroke after another.
#pragma once

#include "toolkit/sgui/scroll_box.h"

#include <string>

namespace paint {

class TBrushTextItem : public sgui::TWinControl2 {
public:
    enum { ROW_HEIGHT = 18 };

    TBrushTextItem();
    ~TBrushTextItem() override;

    void paint() override { paint_at(canvas, 0, 0); }
    // The text's lines appended to the letter brush's list (made when there is none); the
    // current brush's type becomes 4, or 1 for an empty text.
    void on_left_down(int x, int y, int keys) override;
    // White over the row's rectangle moved by (x, y), the text at (h, 1), transparent.
    virtual void paint_at(TCanvas* target, int x, int y);

    std::string text;
};

class TBrushTextList : public TQVScrollBox {
public:
    // 600 high, vertical scrolling only.
    TBrushTextList();
    ~TBrushTextList() override;

    // A row for each line of the file, empty lines dropped but for a first empty line, then the
    // layout.  A missing file is made first (with its folders) holding an empty line, "ぽろーん",
    // "○●◎" and "★☆", CR LF between them.
    void load(const std::string& path);
    TBrushTextItem* add_text(const std::string& text);
    // Row i at (0, 18 i), 130 by 18; the box places them and takes their extent.
    void layout_rows();

    TBrushTextItem* row(int index) const;
    int row_count() const { return static_cast<int>(items.size()); }
};

// The file a new text list is made with.
extern const char* const BRUSH_TEXT_LIST_DEFAULT;

} // namespace paint
