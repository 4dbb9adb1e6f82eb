// The swatch panel: five palettes of 256 colours (the program's swatch tables 0 to 4), one a
// tab, shown as a grid of 11 x 11 cells under a strip of tabs that show each palette in small.
//
// A click on a cell makes its colour the foreground colour; Shift+click sets the foreground to
// the cell and the background to the next cell, Alt+click the background to the cell, and
// Ctrl+click stores the foreground colour into the cell.  Colours go to the model as whole
// records, so a grey keeps the slot's hue and linked mode does not move the other slot.
//
// The palettes come from their files (geometry/swatch_files.h) when the first panel of the
// process is built, and the palettes changed by a store are written back when a panel goes.
//
// Layout for a control of width W: columns = W / 11 (at least 1), rows = (columns + 255) /
// columns; each tab is (columns + 6) x (rows + 6) with a thumbnail of one pixel an entry; the
// body lies under the strip, 11 columns + 1 by 11 rows + 1; the control is as wide as the
// wider of the body and the strip.
#pragma once

#include "ui/widgets/base/widget.h"

#include <QImage>

#include <memory>
#include <vector>

namespace paint {
class SwatchTable;
}

class QTSwatchTabs;
class QTSwatchBody;

class QTSwatchControl : public CWidget {
    Q_OBJECT
public:
    static constexpr int CELL_SIZE = 11;

    QTSwatchControl();
    // Writes the palettes changed by stores; a palette that fails is skipped.
    ~QTSwatchControl() override;

    void on_layout() override;
    // The height the layout gives for a width.
    int height_for_width(int width) override;

    // The current tab's palette to a file, and a file into it (only when it exists).
    void write_current_palette(const std::string& path);
    void read_current_palette(const std::string& path);

    QTSwatchBody* body;
    QTSwatchTabs* tabs;
};

// One tab: its palette in small, sunken while it is the current tab.
class QTSwatchTab : public CWidget {
    Q_OBJECT
public:
    QTSwatchTab(QTSwatchTabs* strip, int palette_index);
    void left_down(int x, int y) override;
    // A thumbnail of w x h pixels (one an entry), made at every layout.
    void new_thumbnail(int w, int h);

    paint::SwatchTable* palette;
    int palette_index;
    QTSwatchTabs* strip;
    std::unique_ptr<QImage> thumbnail;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class QTSwatchTabs : public CWidget {
    Q_OBJECT
public:
    explicit QTSwatchTabs(QTSwatchControl* control);
    // Tab of palette i, appended.
    void add_tab(int palette_index);
    // Tabs of (columns + 6) x (rows + 6) side by side, with new thumbnails.
    virtual void layout(int columns, int rows);
    // Makes the tab current: the body shows its palette.
    void select(QTSwatchTab* tab);

    std::vector<QTSwatchTab*> tab_list;
    int current = 0;
    QTSwatchControl* owner;
};

class QTSwatchBody : public CWidget {
    Q_OBJECT
public:
    QTSwatchBody();
    // The entry index of the cell at a point, clamped to 0..255.
    int cell_at(int x, int y) const;
    void left_down(int x, int y) override;

    int columns = 16;
    int rows = 16;
    int cell_width = 11;
    int cell_height = 11;
    int selected = -1;
    paint::SwatchTable* palette = nullptr;
    int palette_index = 0;
    QTSwatchTabs* strip = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
};
