/*
 * Shows 256-colour palettes as a grid of cells under a strip of small tabs, and passes colours
 * between the cells and the colour manager. The tabs and the body point at the same shared swatch
 * tables, so a store into a cell needs only redraws to show in both. Choosing a tab just swaps the
 * palette pointer and index held by the body. A layout fixes the column count first; rows, tab
 * size, thumbnails and body size all follow from it. Palette files are loaded at construction and
 * saved at destruction.
 */
#include "ui/widgets/controls/swatch_control.h"

#include "color/color_mgr.h"
#include "geometry/swatch_files.h"
#include "geometry/swatch_table.h"
#include "foundation/files.h"
#include "platform/keyboard.h"
#include "seams/app/program_seam.h"
#include "tools/tool_data.h"
#include "ui/widgets/base/painter.h"

#include <QPaintEvent>

#include <algorithm>

namespace {

constexpr int S = QTSwatchControl::CELL_SIZE;

// A control narrower than one cell still gets one column, which keeps the divisions by the column
// count defined.
int columns_for(int width)
{
    return std::max(1, width / S);
}

// Rounds 256 / columns up so that every entry has a cell: 20 columns give 275 / 20 = 13 rows, 260
// cells, of which the last 4 are spare.
int rows_for(int columns)
{
    return (columns + 255) / columns;
}

} // namespace

QTSwatchControl::QTSwatchControl()
{
    set_widget_size(this, width(), 208);
    paint::swatch_palette_files().load(get_app_dir());
    tabs = new QTSwatchTabs(this);
    tabs->setParent(this);
    for (int i = 0; i < paint::SWATCH_PANEL_PALETTES; ++i)
        tabs->add_tab(i);
    body = new QTSwatchBody;
    body->palette = paint::swatch_table(0);
    body->palette_index = 0;
    body->strip = tabs;
    body->setParent(this);
}

QTSwatchControl::~QTSwatchControl()
{
    // An exception leaving a destructor would end the program, so a failed save is dropped here.
    try {
        paint::swatch_palette_files().save(get_app_dir());
    } catch (...) {
        // Without the program's folder there is nowhere to write.
    }
}

// Sizes the strip before the body, because the body starts at the strip's new height. The extra
// pixel each way holds the closing grid line. Width 230 gives 20 columns and 13 rows: a strip of
// 130 x 19, a body of 221 x 144 and a control of 221 x 163.
void QTSwatchControl::on_layout()
{
    const int columns = columns_for(width());
    const int rows = rows_for(columns);
    body->columns = columns;
    body->rows = rows;
    body->cell_width = body->cell_height = S;
    tabs->layout(columns, rows);
    body->setGeometry(0, tabs->height(), S * columns + 1, S * rows + 1);
    setGeometry(x(), y(), std::max(S * columns + 1, tabs->width()), tabs->height() + body->height());
}

int QTSwatchControl::height_for_width(int width)
{
    const int columns = columns_for(width);
    const int rows = rows_for(columns);
    // Must agree with on_layout: rows + 6 is the strip's height and the rest is the body's. Width
    // 230 gives 13 + 6 + 143 + 1 = 163.
    return rows + 6 + S * rows + 1;
}

void QTSwatchControl::write_current_palette(const std::string& path)
{
    if (body->palette)
        paint::write_palette_file(path, *body->palette);
}

void QTSwatchControl::read_current_palette(const std::string& path)
{
    if (!body->palette || !file_exists(path))
        return;
    paint::read_palette_file(path, *body->palette);
    body->redraw();
}

QTSwatchTab::QTSwatchTab(QTSwatchTabs* owner_strip, int index)
    : palette(paint::swatch_table(index)), palette_index(index), strip(owner_strip)
{
}

void QTSwatchTab::left_down(int, int)
{
    strip->select(this);
}

// The new image holds undefined pixels until paintEvent fills it.
void QTSwatchTab::new_thumbnail(int w, int h)
{
    thumbnail = std::make_unique<QImage>(w, h, QImage::Format_RGB888);
}

// Refills the thumbnail from the palette at each paint, so a redraw is enough after a stored
// colour.
void QTSwatchTab::paintEvent(QPaintEvent*)
{
    CPainter painter(this);
    painter.fillRect(rect(), CPainter::light_gray());
    // Compares palettes rather than using strip->current, which select updates only after it has
    // asked the old tab to redraw.
    const bool current = strip->owner->body->palette == palette;
    if (thumbnail) {
        const QColor gray = CPainter::light_gray();
        for (int r = 0; r < thumbnail->height(); ++r) {
            // QImage aligns its rows to 4 bytes, so the pointer is fetched anew for each row
            // instead of running on.
            uchar* p = thumbnail->scanLine(r);
            for (int c = 0; c < thumbnail->width(); ++c, p += 3) {
                const int i = r * thumbnail->width() + c;
                if (i <= 255) {
                    const paint::Rgb& rgb = palette->entries[i].rgb;
                    p[0] = rgb.r, p[1] = rgb.g, p[2] = rgb.b;
                } else {
                    p[0] = gray.red(), p[1] = gray.green(), p[2] = gray.blue();
                }
            }
        }
        // The tab is 6 pixels larger than the picture each way; the offset of 4 instead of 2
        // shifts the picture down and right while the tab is sunken.
        painter.drawImage(current ? 4 : 2, current ? 4 : 2, *thumbnail);
    }
    if (current)
        draw_sunken_box(painter, 0, 0, width(), height());
    else
        draw_raised_box(painter, 0, 0, width(), height());
}

QTSwatchTabs::QTSwatchTabs(QTSwatchControl* control) : owner(control) {}

void QTSwatchTabs::add_tab(int palette_index)
{
    auto* tab = new QTSwatchTab(this, palette_index);
    tab->setGeometry(0, 0, 22, 22);
    tab_list.push_back(tab);
    tab->setParent(this);
}

void QTSwatchTabs::layout(int columns, int rows)
{
    const int w = columns + 6;
    const int h = rows + 6;
    for (size_t k = 0; k < tab_list.size(); ++k) {
        tab_list[k]->setGeometry(w * static_cast<int>(k), 0, w, h);
        tab_list[k]->new_thumbnail(columns, rows);
    }
    setGeometry(x(), y(), w * static_cast<int>(tab_list.size()), h);
}

// A tab that is not in the list gives an index equal to the list's size and is ignored, as is the
// current tab. The body gets its palette before either tab is redrawn, since the tabs tell from it
// whether to look sunken.
void QTSwatchTabs::select(QTSwatchTab* tab)
{
    const int index = static_cast<int>(std::find(tab_list.begin(), tab_list.end(), tab) - tab_list.begin());
    if (index == current || index >= static_cast<int>(tab_list.size()))
        return;
    owner->body->palette = tab->palette;
    owner->body->palette_index = tab->palette_index;
    owner->body->redraw();
    tab_list[current]->redraw();
    current = index;
    tab->redraw();
}

QTSwatchBody::QTSwatchBody() = default;

// Scales by the widget's size, which includes the closing grid line. With 20 columns and width
// 221, x = 11 gives 220 / 221 = 0 and x = 12 gives 240 / 221 = 1, so a grid line counts to the
// cell on its left. A click on a spare cell after the last entry answers 255.
int QTSwatchBody::cell_at(int x, int y) const
{
    const int column = std::clamp(width() > 0 ? x * columns / width() : 0, 0, columns - 1);
    const int row = std::clamp(height() > 0 ? y * rows / height() : 0, 0, rows - 1);
    return std::clamp(column + row * columns, 0, 255);
}

void QTSwatchBody::left_down(int x, int y)
{
    const int i = cell_at(x, y);
    selected = i;
    paint::ColorMgr* mgr = paint::get_color_mgr();
    if (palette && mgr) {
        // Ctrl is tested first and so wins over Shift and Alt. A negative GetKeyState result means
        // that the key is down.
        if (GetKeyState(VK_CONTROL) < 0) {
            palette->entries[i] = mgr->get_color();
            // Marks the palette for the save in the control's destructor.
            paint::swatch_palette_files().mark_changed(palette_index);
            if (strip)
                strip->tab_list[strip->current]->redraw();
        } else if (paint::modifier_words_match(paint::key_state, "shift")) {
            paint::RgbHsv active = palette->entries[i];
            // Entry 255 has no next one, so there both slots get its colour.
            paint::RgbHsv other = palette->entries[std::min(255, i + 1)];
            mgr->set_color(active);
            mgr->set_other(other);
        } else if (paint::modifier_words_match(paint::key_state, "alt")) {
            paint::RgbHsv other = palette->entries[i];
            mgr->set_other(other);
        } else {
            paint::RgbHsv active = palette->entries[i];
            mgr->set_color(active);
        }
    }
    redraw();
}

void QTSwatchBody::paintEvent(QPaintEvent*)
{
    CPainter painter(this);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int i = c + r * columns;
            if (i <= 255 && palette)
                fill_rect_rgb(painter, c * cell_width, r * cell_height, cell_width, cell_height, palette->entries[i].rgb);
            else
                painter.fillRect(c * cell_width, r * cell_height, cell_width, cell_height, CPainter::light_gray());
        }
    painter.set_pen(QColor(160, 160, 160));
    for (int k = 0; k <= rows; ++k)
        painter.drawLine(0, k * cell_height, width(), k * cell_height);
    for (int k = 0; k <= columns; ++k)
        painter.drawLine(k * cell_width, 0, k * cell_width, height());
    // The mark is kept as an entry index and so follows the entry when the columns change: 45 is
    // row 2, column 5 with 20 columns, but row 4, column 5 with 10.
    if (selected >= 0 && selected < rows * columns) {
        painter.set_pen(QColor(255, 0, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect((selected % columns) * cell_width, (selected / columns) * cell_height, cell_width, cell_height);
    }
}
