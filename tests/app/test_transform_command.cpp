// The free transform as the program runs it: command 33572 with its enabling rule, the dialog
// over the application, the idle pass that builds its preview, and Cancel, which leaves the
// layer as it was with the transform on the redo stack.
#include "app/app_object.h"
#include "seams/app/app_commands.h"
#include "document/paper.h"
#include "document/picture.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "tests/app/app_test_util.h"
#include "tests/support/dialog_support.h"
#include "ui/mainwindow/transform_form.h"
#include "ui/widgets/base/win_host.h"

#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace paint;

namespace {

// Runs the real application against a small painted picture and compares layer bytes before,
// during and after a transform. Each test gets its own application from SetUp, and new_picture
// gives it a layer with one coloured square on an otherwise unpainted ground. The Cancel test
// drags inside the modal dialog with synthetic mouse events, pumps idle passes by hand until the
// preview floats, then cancels. Whole-layer snapshots prove that nothing changed, and single alpha
// reads locate the moved square after redo.
class TransformCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        app.reset(new c_paint_app(parts));
    }
    void TearDown() override { app.reset(); }

    // A picture of the program with an opaque square painted in one edit.
    Pic* new_picture(int w, int h)
    {
        Pic* p = static_cast<Pic*>(app->new_picture(w, h, 72, ""));
        p->begin_edit(nullptr, 2);
        // Covers the same square as the loops below, columns 20 to 35 and rows 30 to 45, so the
        // two must change together.
        p->commit_area(20, 30, 16, 16);
        for (int j = 30; j < 46; ++j)
            for (int i = 20; i < 36; ++i) {
                std::uint16_t* px = p->paper->bitmap->pixel(i, j);
                px[PAPER_ALPHA] = 65280;
                // The cast keeps 16 bits, so blue wraps inside the square: column 28 gives 252 <<
                // 8 = 64512, column 29 gives 261 << 8, kept as 1280. The columns still differ from
                // one another, as do the rows in green and red, so a shifted square cannot pass
                // for the original.
                px[PAPER_BLUE] = static_cast<std::uint16_t>((i * 9) << 8);
                px[PAPER_GREEN] = px[PAPER_RED] = static_cast<std::uint16_t>((j * 5) << 8);
            }
        p->end_edit();
        return p;
    }
    static std::vector<unsigned char> pixels(const Layer* l, const Pic* p)
    {
        std::vector<unsigned char> out;
        for (int ty = 0; ty < p->tiles_down; ++ty)
            for (int tx = 0; tx < p->tiles_across; ++tx) {
                // An absent tile counts as zeros, so snapshots keep one length and an absent tile
                // equals a blank one.
                c_tile_reader r(l->find_raster_tile(tx, ty));
                if (r.pixels)
                    out.insert(out.end(), r.pixels, r.pixels + Tile::RAW_SIZE);
                else
                    out.insert(out.end(), Tile::RAW_SIZE, 0);
            }
        return out;
    }
    static int alpha(const Layer* l, int x, int y)
    {
        c_tile_reader r(l->find_raster_tile(x / 64, y / 64));
        return r.pixels ? r.pixel(x % 64, y % 64)[PIXEL_BYTES - 1] : 0;
    }
    static void mouse(QWidget* w, QEvent::Type type, Qt::MouseButtons buttons, QPoint at)
    {
        // Qt reports no causing button for a move; the held ones travel in buttons, which is
        // already empty on release.
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }

    qvtest::AppTestSeams seams;
    qvtest::installed_blocks blocks;
    qvtest::ProgramDir dir;
    // Built from dir, so it must stay declared after it.
    qvtest::RecordingParts parts{dir.program()};
    std::unique_ptr<c_paint_app> app;
};

} // namespace

TEST_F(TransformCommand, EnabledWithAPictureWhoseCurrentLayerShows)
{
    EXPECT_FALSE(is_command_enabled(33572));
    Pic* p = new_picture(128, 96);
    EXPECT_TRUE(is_command_enabled(33572));
    p->get_current_layer()->visible = 0;
    EXPECT_FALSE(is_command_enabled(33572));
}

TEST_F(TransformCommand, CancelLeavesTheLayerAsItWasAndRedoAppliesTheTransform)
{
    Pic* p = new_picture(128, 96);
    Layer* layer = p->get_current_layer();
    const std::vector<unsigned char> before = pixels(layer, p);
    bool previewed = false, only_preview = false;
    // Set up before the command runs, because exec_command does not return until the dialog
    // closes.
    qvtest::when_modal([&](QDialog* d) {
        TModalForm* form = app->transform_window();
        ASSERT_EQ(form, d);
        // At scale 1.0 the drag from (10, 10) to (22, 17) moves the square by 12 and 7 picture
        // pixels.
        form->ctrl->view->set_view(64, 48, 1.0, 0);
        QWidget* view = platform::window_widget(form->view_host->window);
        mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10));
        mouse(view, QEvent::MouseMove, Qt::LeftButton, QPoint(22, 17));
        mouse(view, QEvent::MouseButtonRelease, Qt::NoButton, QPoint(22, 17));
        // The application's idle pass builds and renders the preview, and nothing else.
        for (int i = 0; i < 50 && !previewed; ++i) {
            bool done = true;
            app->on_idle(&done);
            previewed = form->ctrl->preview_done && p->pasted_floating;
        }
        only_preview = p->pasted_floating && p->pasted_floating->layer == layer;
        form->cancel_button->click();
    });
    exec_command(33572);
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(only_preview);
    EXPECT_EQ(app->transform_window(), nullptr);
    EXPECT_EQ(p->pasted_floating, nullptr);
    EXPECT_EQ(pixels(layer, p), before);
    ASSERT_TRUE(is_command_enabled(33538));
    exec_command(33538);
    // The square's corners (20, 30) and (35, 45) land on (32, 37) and (47, 52); the pixels
    // diagonally outside them must be empty.
    EXPECT_EQ(alpha(layer, 31, 36), 0);
    EXPECT_EQ(alpha(layer, 32, 37), 255);
    EXPECT_EQ(alpha(layer, 47, 52), 255);
    EXPECT_EQ(alpha(layer, 48, 53), 0);
    exec_command(33537);
    EXPECT_EQ(pixels(layer, p), before);
}
