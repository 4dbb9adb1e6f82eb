// The tip, texture and sample brush docks as a person meets them, in the program built as its
// entry point builds it, on a real X11 screen.  The program folder gets a tip sub-folder "smoke"
// with two tips drawn here: "bar" (a horizontal bar a fifth of the tip high) and "ring".
// "ブラシビットマップ" opens from the window menu with the shipped tips and the sub-folder's;
// the sub-folder chosen in its combo box leaves its two; a click on "bar" frames it in red and
// puts it in the brush dock's tip box, and a stroke with it is much thinner than one with "円".
// "テクスチャ": a click on "basic_paper" shows in the brush dock's texture box at once and after a
// brush switch, and a stroke with the texture at full strength is no longer one colour inside.
// "サンプルブラシ", shown at start, draws its Japanese names; "ジッター 9_465" puts size 3.74 and
// the tip "円2" in the brush dock and scatters a straight stroke's dabs off its line.  Runs
// under xvfb-run with the X11 platform.
#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_params.h"
#include "brush/brush_vocabulary.h"
#include "foundation/interface_language.h"
#include "tests/app_road/road.h"
#include "tests/support/app_fixture.h"
#include "tests/support/drawn_text.h"
#include "ui/panels/sample_brush_list.h"
#include "ui/panels/texture_chooser.h"
#include "ui/widgets/controls/bitmap_ctrls.h"
#include "ui/widgets/controls/brush_bitmap_chooser.h"
#include "ui/widgets/controls/brush_controls.h"

#include <QComboBox>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace roadtest;

// The first widget of the type that shows, once it does.
template <class T>
T* shown_widget(QWidget* form)
{
    T* found = nullptr;
    wait_until([&] {
        for (T* w : form->findChildren<T*>())
            if (w->isVisible())
                found = w;
        return found != nullptr;
    }, 20000);
    return found;
}

// Pixels that differ between two grabs farther than `half` rows from row y.
int changed_off_band(const QImage& before, const QImage& after, int y, int half)
{
    int n = 0;
    for (int r = 0; r < std::min(before.height(), after.height()); ++r)
        if (std::abs(r - y) > half)
            for (int x = 0; x < std::min(before.width(), after.width()); ++x)
                n += before.pixel(x, r) != after.pixel(x, r);
    return n;
}

// The colours of a grab inside the rectangle.
std::size_t colours_in(const QImage& image, const QRect& r)
{
    std::set<QRgb> seen;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            seen.insert(image.pixel(x, y));
    return seen.size();
}

void write_tip(const std::string& path, bool ring)
{
    QImage tip(64, 64, QImage::Format_RGB32);
    tip.fill(Qt::white);
    QPainter p(&tip);
    if (ring) {
        p.setPen(QPen(Qt::black, 8));
        p.drawEllipse(QPoint(32, 32), 24, 24);
    } else {
        p.fillRect(0, 26, 64, 12, Qt::black);
    }
    p.end();
    ASSERT_TRUE(tip.save(QString::fromStdString(path)));
}

// The chooser's cell of the picture, null when the grid has none.
CLibraryItem* cell_of(CLibraryGrid* grid, const std::string& folder, const std::string& name)
{
    for (CLibraryItem* cell : grid->cells())
        if (cell->shelf().folder(cell->index) == folder && cell->shelf().name(cell->index) == name)
            return cell;
    return nullptr;
}

// The combo box's entry made current, as choosing it from the open list does (the screen step
// tip_texture_docks opens the list and clicks the entry).
void choose_entry(QComboBox* combo, const QString& text)
{
    const int row = combo->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    combo->setCurrentIndex(row);
    qvtest::settle();
}

TEST(BrushChoosersRoad, TipTextureAndSampleDocksChangeTheStrokes)
{
    ASSERT_TRUE(road_app_on_x11()) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";

    RoadParts parts;
    ASSERT_TRUE(parts.ok);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(parts.dir + "/brush_bitmap/smoke")));
    write_tip(parts.dir + "/brush_bitmap/smoke/bar.png", false);
    write_tip(parts.dir + "/brush_bitmap/smoke/ring.png", true);
    const char* corpus = QV_GRAY ? "../shared/testdata/psd/gray8/pt_gray0.psd"
                                 : "../shared/testdata/psd/rgb8/basic/pt_background-red-opacity-80.psd";
    const std::string file = copy_corpus(parts, corpus, "choosers.psd");
    ASSERT_FALSE(file.empty());

    paint::c_seam_guard guard;
    install_program_parts();
    int result = -1;
    {
        qv7_qt top(&parts);
        paint::c_paint_app* app = top.app();
        open_on_command_line(app, file);

        Road road;
        ASSERT_TRUE(road.wait_window(app));
        TQuorvelForm* form = road.form;
        road.resize(1500, 950);
        ASSERT_TRUE(road.attach_page());
        const int w = road.pic->width, h = road.pic->height;
        paint::set_brush_param(paint::BP_SIZE, 20);
        paint::set_brush_param(paint::BP_OPACITY, paint::brush_param_max(paint::BP_OPACITY));
        CBrushBitmapCtrl* tip_box = shown_widget<CBrushBitmapCtrl>(form);
        CTextureBitmapCtrl* texture_box = shown_widget<CTextureBitmapCtrl>(form);
        ASSERT_NE(tip_box, nullptr);
        ASSERT_NE(texture_box, nullptr);

        // ---- The sample list, shown at start: Japanese names, not blank. --------------------
        CBrushSampleList* samples = shown_widget<CBrushSampleList>(form);
        // Room for it and for the tip dock: the docks beside them in their columns closed.
        for (const char* dock : {"カラーリスト", "ナビゲーター", "レイヤービュー", "レイヤー", "ブラシセット"})
            road.run_menu_item(dock);
        ASSERT_NE(samples, nullptr);
        road.settle();
        const QImage list_shot = screen_of(samples->viewport());
        int rows_seen = 0;
        for (int row = 0; row < samples->model.rowCount(); ++row) {
            const QString name = samples->model.samples[row]->name;
            EXPECT_TRUE(qvtest::draws_every_character(name, samples->viewport()->font()));
            const QRect whole = samples->visualRect(samples->model.index(row));
            const QRect r = whole.intersected(samples->viewport()->rect());
            if (r.height() != whole.height() || r.width() < 40)
                continue;
            ++rows_seen;
            EXPECT_GT(colours_in(list_shot, r.adjusted(2, 1, -2, -1)), 2u) << "blank name " << name.toStdString();
        }
        EXPECT_GE(rows_seen, 3);

        // ---- The tip dock. -------------------------------------------------------------------
        road.run_menu_item("ブラシビットマップ");
        QBrushBitmapCtrl2* tips = shown_widget<QBrushBitmapCtrl2>(form);
        ASSERT_NE(tips, nullptr);
        std::set<std::string> names;
        for (CLibraryItem* cell : tips->grid->cells())
            names.insert(cell->shelf().folder(cell->index) + " " + cell->shelf().name(cell->index));
        const std::set<std::string> expected = {"/ 円", "/ 円2", "/ 円3", "/ 楕円2", "smoke bar", "smoke ring"};
        EXPECT_EQ(names, expected);
        CLibraryItem* round = cell_of(tips->grid, "/", "円");
        ASSERT_NE(round, nullptr);
        road.click(round, QPoint(16, 16));
        EXPECT_EQ(tip_box->currentText(), "円");

        const int column = w / 2;
        const QImage s0 = road.state().canvas;
        road.mouse_stroke(road.at(w * 0.3, h * 0.2), road.at(w * 0.7, h * 0.2));
        const QImage s1 = road.state().canvas;
        const auto round_rows = changed_rows_at(s0, s1, road.on_host(column, h * 0.2).x());
        const int round_width = round_rows.second - round_rows.first + 1;
        ASSERT_GT(round_width, 8);
        // Inside, the stroke with 円 alone is one colour.
        const QPoint mid = road.on_host(column, h * 0.2);
        EXPECT_LE(colours_in(s1, QRect(mid.x() - 20, mid.y() - 2, 40, 5)), 2u);

        choose_entry(tips->combo, "smoke");
        int shown = 0;
        for (CLibraryItem* cell : tips->grid->cells())
            shown += cell->isVisible();
        EXPECT_EQ(shown, 2);
        CLibraryItem* bar = cell_of(tips->grid, "smoke", "bar");
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        road.click(bar, QPoint(16, 16));
        EXPECT_EQ(paint::current_brush()->tip->folder, "smoke");
        EXPECT_EQ(tip_box->currentText(), "bar");
        road.settle();
        EXPECT_EQ(screen_of(bar).pixel(0, 16), qRgb(255, 0, 0));
        road.mouse_stroke(road.at(w * 0.3, h * 0.4), road.at(w * 0.7, h * 0.4));
        const QImage s2 = road.state().canvas;
        const auto bar_rows = changed_rows_at(s1, s2, road.on_host(column, h * 0.4).x());
        const int bar_width = bar_rows.second - bar_rows.first + 1;
        EXPECT_GT(bar_width, 0);
        EXPECT_LT(bar_width * 2, round_width);

        // ---- The texture dock. ---------------------------------------------------------------
        choose_entry(tips->combo, "/");
        road.click(round, QPoint(16, 16));
        road.run_menu_item("テクスチャ");
        QTextureCtrl2* textures = shown_widget<QTextureCtrl2>(form);
        ASSERT_NE(textures, nullptr);
        CLibraryItem* paper = cell_of(textures->grid, "/", "basic_paper");
        ASSERT_NE(paper, nullptr);
        road.click(paper, QPoint(24, 24));
        ASSERT_NE(paint::current_brush()->texture, nullptr);
        EXPECT_EQ(paint::current_brush()->texture->name, "basic_paper");
        EXPECT_EQ(texture_box->currentText(), "basic_paper");
        road.key(Qt::Key_E, Qt::NoModifier);
        road.key(Qt::Key_B, Qt::NoModifier);
        EXPECT_EQ(texture_box->currentText(), "basic_paper");
        paint::set_brush_param(6, paint::brush_param_max(6));
        road.mouse_stroke(road.at(w * 0.3, h * 0.6), road.at(w * 0.7, h * 0.6));
        const QImage s3 = road.state().canvas;
        const QPoint tmid = road.on_host(column, h * 0.6);
        const std::size_t textured = colours_in(s3, QRect(tmid.x() - 20, tmid.y() - 2, 40, 5));
        EXPECT_GE(textured, 6u);
        paint::set_brush_param(6, 0);

        // ---- A sample brush. ------------------------------------------------------------------
        int jitter_row = -1;
        for (int row = 0; row < samples->model.rowCount(); ++row)
            if (samples->model.samples[row]->name == QString::fromUtf8("ジッター 9_465"))
                jitter_row = row;
        ASSERT_GE(jitter_row, 0);
        samples->scrollTo(samples->model.index(jitter_row));
        road.settle();
        road.mouse_stroke(road.at(w * 0.3, h * 0.75), road.at(w * 0.7, h * 0.75));
        const QImage s4 = road.state().canvas;
        const auto plain_rows = changed_rows_at(s3, s4, road.on_host(column, h * 0.75).x());
        const int plain_half = (plain_rows.second - plain_rows.first + 1) / 2 + 3;
        const int plain_row = road.on_host(column, h * 0.75).y();
        EXPECT_EQ(changed_off_band(s3, s4, plain_row, plain_half), 0);
        const QRect jitter_rect = samples->visualRect(samples->model.index(jitter_row));
        // A long name runs past the narrow list: the click lands on its shown part.
        const int x = std::min(jitter_rect.center().x(), samples->viewport()->width() / 2);
        road.click(samples->viewport(), QPoint(x, jitter_rect.center().y()));
        double size_shown = 0;
        for (CBrushSlider* s : form->findChildren<CBrushSlider*>())
            if (s->param_id == paint::BP_SIZE && s->isVisible())
                size_shown = s->value();
        EXPECT_NEAR(size_shown, 3.74143657105459, 1e-6);
        EXPECT_EQ(tip_box->currentText(), "円2");
        road.mouse_stroke(road.at(w * 0.3, h * 0.9), road.at(w * 0.7, h * 0.9));
        const QImage s5 = road.state().canvas;
        const int scattered = changed_off_band(s4, s5, road.on_host(column, h * 0.9).y(), plain_half);
        EXPECT_GT(scattered, 20);
        std::printf("円 %d pixels wide, bar %d; %zu colours inside the textured stroke; %d pixels of the "
                    "jitter stroke off its line\n",
                    round_width, bar_width, textured, scattered);

        road.save_with_ctrl_s(file);
        QTimer::singleShot(0, form, [form] { form->close(); });
        result = QApplication::exec();
    }
    EXPECT_EQ(result, 0);
}

} // namespace
