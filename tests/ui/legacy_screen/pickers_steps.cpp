/*
 * Drives the legacy swatch, brush tip, named colour, letter text and sample brush controls with
 * screen clicks, drags and held keys. The effects are read back from screen grabs, from the colour
 * manager, the current brush and the layer pixels, and from Qt widgets where those are visible.
 * The steps share one colour manager, one current brush and one picture, so their order matters: a
 * swatch cell stored at the start is looked for again at the end, in the palette file and in a
 * second swatch control. Small helpers reduce colours to a comparable form, find Qt widgets,
 * measure painted pixels and read fields from preset text.
 */
#include "tests/ui/legacy_screen/pickers_steps.h"

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_engine.h"
#include "brush/brush_presets.h"
#include "brush/bt_letter.h"
#include "brush/letter_brush.h"
#include "brush/library_pictures.h"
#include "color/color_mgr.h"
#include "foundation/edition.h"
#include "foundation/string_list.h"
#include "geometry/swatch_files.h"
#include "geometry/swatch_table.h"
#include "seams/app/app_commands.h"
#include "seams/app/program_seam.h"
#include "tests/ui/legacy/legacy_drawing.h"
#include "tests/ui/mainwindow_screen/dock_screen.h"
#include "ui/legacy/brush_text_list.h"
#include "ui/legacy/named_color_list.h"
#include "ui/legacy/sample_brush_list.h"
#include "ui/legacy/swatch_ctrl.h"
#include "ui/legacy/tip_bitmap_ctrl.h"
#include "ui/widgets/controls/brush_controls.h"
#include "ui/widgets/controls/color_sliders.h"
#include "ui/widgets/controls/fb_color_ctrl.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {


// Drops the alpha byte that qRgb sets to 0xFF, so the result compares equal to the masked pixels
// of pick_at and to plain 0xRRGGBB constants.
QRgb pick_rgb(const paint::Rgb& c)
{
    return qRgb(c.r, c.g, c.b) & 0xFFFFFF;
}

QRgb pick_at(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// Counts exact matches only; blended edge pixels of a shape do not count, so callers compare
// against a low threshold.
int pick_count(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += pick_at(image, x, y) == colour;
    return n;
}

// A visible widget of the program of that kind (and brush parameter, for brush widgets).
template <class W>
W* visible_widget(int param = -1)
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* c = dynamic_cast<W*>(w);
        if (!c || !c->isVisible())
            continue;
        // Only brush widgets have param_id, so the filter is compiled just for types derived from
        // c_brush_ui. A negative param accepts the first visible widget of the type.
        if constexpr (std::is_base_of_v<paint::c_brush_ui, W>) {
            if (param >= 0 && c->param_id != param)
                continue;
        }
        return c;
    }
    return nullptr;
}

// The alpha of the picture's rows y0 .. y1 - 1 of a layer's pixels.
std::vector<unsigned char> alpha_rows(const roadtest::Bytes& px, int w, int y0, int y1)
{
    // Alpha is the last byte of a pixel. There is no bounds check, so the caller must keep y0 and
    // y1 within the picture; the widest use here covers rows 8 to 151.
    std::vector<unsigned char> out;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(px[(static_cast<std::size_t>(y) * w + x) * paint::PIXEL_BYTES + paint::PIXEL_BYTES - 1]);
    return out;
}

// The painted extent of a layer: width and height of the pixels with alpha.
QSize painted_extent(const roadtest::Bytes& px, int w, int h)
{
    // The limits start inverted, so the first painted pixel sets all four. Columns 100 to 139 give
    // a width of 139 - 100 + 1 = 40. A layer with nothing painted leaves r at -1 and returns an
    // invalid QSize, which the caller tests with isValid.
    int l = w, t = h, r = -1, b = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[(static_cast<std::size_t>(y) * w + x) * paint::PIXEL_BYTES + paint::PIXEL_BYTES - 1]) {
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
            }
    return r < 0 ? QSize() : QSize(r - l + 1, b - t + 1);
}

// Returns the value of a key in text shaped like "a=1|b=2", or an empty string when the key is
// absent.
std::string record_value(const std::string& text, const std::string& key)
{
    // The added leading bar lets the first field match too and stops a key from matching the tail
    // of a longer one. It also shifts positions by one, so the index of the bar found here is the
    // index of the key itself in text: for "b" in "a=1|b=2" that is 4, and the value starts at 4 +
    // 1 + 1 = 6.
    const size_t at = ("|" + text).find("|" + key + "=");
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + key.size() + 1;
    // For the last field find returns npos; the count is then huge and substr cuts it at the end
    // of the text.
    return text.substr(start, text.find('|', start) - start);
}

} // namespace

// A failed ASSERT returns at once and skips the remaining steps, while a failed EXPECT lets them
// run on with the state left so far.
void legacy_picker_steps(legacyhost::LegacyHost& host)
{
    paint::ColorMgr* mgr = paint::get_color_mgr();
    paint::c_brush_mgr* brushes = paint::get_brush_mgr();
    ASSERT_NE(mgr, nullptr);
    ASSERT_NE(brushes, nullptr);
    host.window->setGeometry(920, 20, 360, 740);
    const std::string app_dir = get_app_dir();
    QTemporaryDir temp;
    // Nothing here creates this folder or file, so the text list is loaded from a path that does
    // not exist, yet four rows are expected of it further down.
    const std::string text_file = platform::to_program_path(temp.path().toStdString()) + "\\texts\\letters.txt";

    TSwatchControl* swatch = host.add(std::make_unique<TSwatchControl>(), 193, 215);
    TBrushBitmapCtrl* tips = host.add(std::make_unique<TBrushBitmapCtrl>(), 160, 34);
    // The tip step uses one index both for the items of this grid and for the brush manager's
    // tips, so the folder shown must list the tips in the manager's order.
    tips->set_folder("all");
    auto colours_owned = std::make_unique<paint::TNamedColorList>();
    colours_owned->load(app_dir + "\\color_list\\col.txt");
    paint::TNamedColorList* colours = host.add(std::move(colours_owned), 160, 100);
    auto texts_owned = std::make_unique<paint::TBrushTextList>();
    texts_owned->load(text_file);
    paint::TBrushTextList* texts = host.add(std::move(texts_owned), 160, 80);
    paint::TBrushSampleList* samples = host.add(std::make_unique<paint::TBrushSampleList>(), 160, 120);
    CFBColorCtrl* qt_pair = qvtest::shown_in_dock<CFBColorCtrl>(*host.road.form, "color_panel");
    ASSERT_TRUE(host.wait_idle_pass());
    host.keep_image(host.grab_screen(), "pickers_start");

    // ---- Swatches: Ctrl stores the active colour, a click picks it, the tabs switch. --------
    const paint::Rgb stored(200, 30, 60);
    const int cell = 20;  // column 4, row 1
    // The centre of a 12 pixel cell in a grid 16 cells wide: cell 20 gives (12 * 4 + 6, 12 * 1 +
    // 6) = (54, 18).
    const QPoint cell_point(12 * (cell % 16) + 6, 12 * (cell / 16) + 6);
    mgr->set_rgb(stored);
    ASSERT_TRUE(host.key_down("ctrl"));
    ASSERT_TRUE(host.click(*swatch->grid, cell_point.x(), cell_point.y()));
    ASSERT_TRUE(host.key_up("ctrl"));
    QImage shot = host.grab(*swatch->grid);
    EXPECT_EQ(pick_at(shot, cell_point.x(), cell_point.y()), pick_rgb(stored)) << "the stored cell";
    // Six pixels left of the centre is the cell's left edge, x 48, where the frame is drawn.
    EXPECT_EQ(pick_at(shot, cell_point.x() - 6, cell_point.y()), 0x0000FFu) << "the selected frame";
    // Picking white first moves the active colour away from the stored one; otherwise the next
    // pick would pass even if the click did nothing.
    ASSERT_TRUE(host.click(*swatch->grid, 12 * 3 + 6, 12 * 5 + 6));  // a white cell of the new palette
    EXPECT_EQ(pick_rgb(mgr->get_rgb()), 0xFFFFFFu);
    ASSERT_TRUE(host.click(*swatch->grid, cell_point.x(), cell_point.y()));
    EXPECT_EQ(pick_rgb(mgr->get_rgb()), pick_rgb(stored));
    if (CRSlider* qt_red = visible_widget<CRSlider>()) {
        // The Qt slider may follow later than the click, so its value is polled; the EXPECT after
        // it reports a wait that ran out.
        wait_until([&] { return qt_red->value() == stored.r; }, 20000);
        EXPECT_EQ(qt_red->value(), stored.r) << "the Qt R slider";
    }
    ASSERT_TRUE(host.click(*swatch->tabs->tab_list.at(2), 5, 5));
    EXPECT_EQ(swatch->grid->palette, paint::swatch_table(2));
    shot = host.grab(*swatch->tabs);
    // Tabs are taken as 22 pixels wide, so x 44 is the left bevel of the third one.
    EXPECT_EQ(pick_at(shot, 2 * 22, 5), legacytest::BEVEL_DARK) << "tab 2 sunken";
    EXPECT_EQ(pick_at(shot, 0, 5), legacytest::BEVEL_LIGHT) << "tab 0 raised";
    ASSERT_TRUE(host.click(*swatch->tabs->tab_list.at(0), 5, 5));

    // ---- The tip grid: the ellipse tip's thumbnail, framed, gives elongated dabs. -----------
    paint::c_brush* brush = paint::current_brush();
    ASSERT_NE(brush, nullptr);
    // The tips are looked up by name; -1 means not found and stops the run before it can be used
    // as an index.
    int ellipse = -1, round = -1;
    for (int i = 0; i < brushes->tip_bitmap_count(); ++i) {
        if (brushes->tip_bitmap_at(i)->name == "楕円2")
            ellipse = i;
        if (brushes->tip_bitmap_at(i)->name == "円")
            round = i;
    }
    ASSERT_GE(ellipse, 0);
    ASSERT_GE(round, 0);
    // Selects a tip, paints with it and returns the size of the mark. The checks inside are
    // EXPECTs because an ASSERT returns without a value and cannot be used in a lambda that
    // returns a QSize.
    auto dab_extent = [&](int item) {
        EXPECT_TRUE(host.click(*tips->bitmap_items.at(item), 16, 16));
        EXPECT_EQ(brush->tip, brushes->tip_bitmap_at(item));
        const QImage framed = host.grab(*tips->bitmap_items.at(item));
        EXPECT_EQ(pick_at(framed, 0, 16), 0x0000FFu) << "the frame on the clicked tip";
        EXPECT_EQ(pick_at(framed, 31, 0), 0x0000FFu);
        // Without an empty layer the extent would also take in earlier strokes.
        exec_command(34049);  // a new layer of its own
        // A short stroke: one dab.
        host.road.mouse_stroke(host.road.at(118, 80), host.road.at(122, 80));
        const roadtest::Bytes px = roadtest::layer_pixels(*host.road.pic, host.road.pic->get_current_layer());
        return painted_extent(px, host.road.pic->width, host.road.pic->height);
    };
    brush->set_size(40, true);
    brush->param_slots[24].d = 0;  // no jitter
    // The round tip goes first: it shows that the measurement itself does not stretch a dab, and
    // its item can then be checked for having lost the frame to the ellipse.
    const QSize round_dab = dab_extent(round);
    const QSize ellipse_dab = dab_extent(ellipse);
    shot = host.grab(*tips->bitmap_items.at(round));
    EXPECT_NE(pick_at(shot, 0, 16), 0x0000FFu) << "the frame left the round tip";
    ASSERT_TRUE(round_dab.isValid() && ellipse_dab.isValid()) << "no dab on the canvas";
    EXPECT_LE(std::abs(round_dab.width() - round_dab.height()), 2) << round_dab.width() << "x" << round_dab.height();
    // The gap between the two limits, at most 2 pixels for round and at least 6 for the ellipse,
    // keeps small edge differences from deciding the result.
    EXPECT_GE(std::abs(ellipse_dab.width() - ellipse_dab.height()), 6) << "the dab is not the ellipse tip's: " << ellipse_dab.width() << "x" << ellipse_dab.height();

    // ---- Named colours: Shift picks a row and the one below it. -----------------------------
    ASSERT_GE(colours->row_count(), 4);
    ASSERT_EQ(colours->row(0)->name, "赤");
    ASSERT_TRUE(host.key_down("shift"));
    ASSERT_TRUE(host.wait_idle_pass());
    ASSERT_TRUE(host.click(*colours->row(0), 40, 8));
    ASSERT_TRUE(host.key_up("shift"));
    EXPECT_EQ(pick_rgb(mgr->get_rgb()), 0xFF0000u);
    // Black is the expected colour of the second row, which Shift puts in the other slot.
    EXPECT_EQ(pick_rgb(mgr->get_other_rgb()), 0x000000u);
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_TRUE(colours->row(0)->selected);
    shot = host.grab(*colours->row(0));
    EXPECT_EQ(pick_at(shot, 100, 1), qRgb(200, 200, 250) & 0xFFFFFFu) << "the selected row";
    EXPECT_EQ(pick_at(shot, 8, 8), 0xFF0000u);
    if (qt_pair) {
        const QImage pair = roadtest::screen_of(qt_pair);
        // Counting pixels keeps the check independent of where the control draws its two colours.
        EXPECT_GT(pick_count(pair, 0xFF0000), 20) << "the Qt pair lacks the active red";
        EXPECT_GT(pick_count(pair, 0x000000), 20) << "the Qt pair lacks the other black";
    }

    // ---- Letter texts: "★☆" then "○●◎", three strokes stamp them in turn. ---------------
    ASSERT_EQ(texts->row_count(), 4);
    // The click order, not the row order, sets the stamping order: row 3 supplies the first text
    // and row 2 the second.
    ASSERT_TRUE(host.click(*texts->row(3), 40, 8));
    ASSERT_TRUE(host.click(*texts->row(2), 40, 8));
    ASSERT_NE(letter_text_list, nullptr);
    ASSERT_EQ(letter_text_list->size(), 2);
    EXPECT_EQ(letter_text_list->get(0), "★☆");
    EXPECT_EQ(brushes->get_int_param(brush, 22), 4);
    if (CBrushTypeList* qt_type = visible_widget<CBrushTypeList>()) {
        EXPECT_EQ(qt_type->currentText().toStdString(), "文字");
    }
    brush->set_size(24, true);
    exec_command(34049);
    const int w = host.road.pic->width;
    paint::c_bt_letter* letter = nullptr;
    paint::BrushEngine* engine = paint::get_brush_engine();
    ASSERT_NE(engine, nullptr);
    // Looks for type 4, the same value the brush parameter was just checked to hold, because the
    // text last stamped is read from that object.
    for (int i = 0; i < engine->brush_types().size(); ++i)
        if (engine->brush_types().at(i)->type_id == 4)
            letter = dynamic_cast<paint::c_bt_letter*>(engine->brush_types().at(i));
    ASSERT_NE(letter, nullptr);
    std::vector<std::string> stamped;
    for (int y : {30, 80, 130}) {
        host.road.mouse_stroke(host.road.at(20, y), host.road.at(200, y));
        // Read straight after the stroke, since the next one replaces it. The third stroke wraps
        // round to the first of the two texts.
        stamped.push_back(letter->text);
    }
    EXPECT_EQ(stamped, (std::vector<std::string>{"★☆", "○●◎", "★☆"}));
    {
        const roadtest::Bytes px = roadtest::layer_pixels(*host.road.pic, host.road.pic->get_current_layer());
        // Each stroke stamped its text on its own band of the layer.
        for (int y : {30, 80, 130}) {
            // The strokes are 50 rows apart and a band spans 44, so the bands, rows 8 to 51, 58 to
            // 101 and 108 to 151, do not overlap and a missing stroke cannot be hidden by its
            // neighbour.
            const auto band = alpha_rows(px, w, y - 22, y + 22);
            EXPECT_GT(std::count_if(band.begin(), band.end(), [](unsigned char a) { return a != 0; }), 200)
                << "nothing stamped along y " << y;
        }
    }
    host.keep_image(host.grab_screen(), "pickers_letters");

    // ---- Samples: scrolled to the end by the bar's thumb, the last row applied. -------------
    TQVScrollBar& bar = *samples->vertical_bar;
    ASSERT_TRUE(host.press_at(*bar.thumb, bar.thumb->width() / 2, 3));
    ASSERT_TRUE(host.drag_to(bar, bar.width() / 2, bar.height() / 2));
    // Drag points are relative to the bar, as the thumb moves. Going 60 pixels past its bottom
    // checks that the offset stops at the content height less the visible height.
    ASSERT_TRUE(host.drag_to(bar, bar.width() / 2, bar.height() + 60));
    ASSERT_TRUE(host.release_at(bar, bar.width() / 2, bar.height() + 60));
    EXPECT_EQ(samples->offset_y, samples->content_height - samples->body->height()) << "not at the end";
    paint::TBrushSampleItem* last = samples->row(61);
    ASSERT_TRUE(host.click(*last, 40, 8));
    // Row 61 is paired with entry 54 of this table. The indices differ by 7, so adding or removing
    // rows ahead of it means changing these numbers.
    const std::string text = paint::brush_presets_b[54];
    EXPECT_DOUBLE_EQ(brush->size, std::stod(record_value(text, "b.n1")));
    EXPECT_EQ(brush->blend_name, record_value(text, "b.n8"));
    // Parameter 1 singles out the size slider among the brush sliders.
    if (CBrushSlider* qt_size = visible_widget<CBrushSlider>(1)) {
        EXPECT_DOUBLE_EQ(qt_size->value(), brush->size) << "the Qt size slider";
    }
    if (CBrushBlendModeCtrl* qt_blend = visible_widget<CBrushBlendModeCtrl>()) {
        EXPECT_FALSE(qt_blend->currentText().isEmpty());
    }
    host.keep_image(host.grab_screen(), "pickers_samples");

    // ---- The swatch grid closes: only the changed palette's file is written; the next start
    // shows the stored colour. -------------------------------------------------------------
    host.remove(swatch);
    QFile file(QString::fromStdString(host.parts.dir + "/config/cols00.act"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 256 colours of three bytes each. Cell 20 starts at byte 60, and C8 1E 3C is 200, 30, 60, the
    // stored colour.
    ASSERT_EQ(bytes.size(), 768);
    EXPECT_EQ(bytes.mid(3 * cell, 3), QByteArray("\xC8\x1E\x3C", 3));
    // Palette 2 was shown through its tab but not changed, so it must have no file either.
    for (int p = 1; p < 5; ++p)
        EXPECT_FALSE(QFile::exists(QString::fromStdString(host.parts.dir + "/config/cols0" + std::to_string(p) + ".act")))
            << "untouched palette " << p << " was written";
    paint::c_swatch_palette_files_scope next_start;
    // Clears the tables in memory, so the stored colour can reach the new control only from the
    // file.
    for (int p = 0; p < paint::SWATCH_PANEL_PALETTES; ++p)
        *paint::swatch_table(p) = paint::SwatchTable();
    TSwatchControl* again = host.add(std::make_unique<TSwatchControl>(), 193, 215);
    shot = host.grab(*again->grid);
    EXPECT_EQ(pick_at(shot, cell_point.x(), cell_point.y()), pick_rgb(stored)) << "the stored colour after the start";
    // The centre of cell 0, which was not stored to and must still be white.
    EXPECT_EQ(pick_at(shot, 6, 6), 0xFFFFFFu);
    host.keep_image(host.grab_screen(), "pickers_end");
}
