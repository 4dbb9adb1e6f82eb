// The tip chooser with the real brush manager: the grid's columns, cell places and scroll range,
// the folder filter with a sub-folder named "all", picking a tip whose name two folders hold,
// which notifications repaint the cells, the chooser without a current brush, a thumbnail that
// cannot be made yet, and thumbnails made only for the cells that show.
#include "tests/ui/widgets/controls/controls_test.h"

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/library_pictures.h"
#include "tests/brush/brush_test_util.h"
#include "tests/support/event_wait.h"
#include "ui/widgets/controls/bitmap_ctrls.h"
#include "ui/widgets/controls/brush_bitmap_chooser.h"
#include "ui/widgets/controls/control_panels.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace paint;
using namespace qvtest;

// The cells that show, in list order.
std::vector<CLibraryItem*> shown_cells(const CLibraryGrid& grid)
{
    std::vector<CLibraryItem*> shown;
    for (CLibraryItem* cell : grid.cells())
        if (!cell->isHidden())
            shown.push_back(cell);
    return shown;
}

// The grid sized so that its viewport is w x h (the vertical scroll bar kept off, so the width
// stays what the test says).
void size_viewport(CLibraryGrid& grid, int w, int h)
{
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A widget not shown yet keeps its resize for the show: the viewport follows only then.
    if (!grid.isVisible()) {
        grid.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.window()));
    }
    grid.resize(w + grid.width() - grid.viewport()->width(), h + grid.height() - grid.viewport()->height());
    ASSERT_EQ(grid.viewport()->size(), QSize(w, h));
}

bool framed(CLibraryItem* cell)
{
    return painted(*cell).pixel(0, 0) == qRgb(255, 0, 0);
}

// Counts the paint events of the cells.
struct PaintCounter : QObject {
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[object];
        return false;
    }
    int total() const
    {
        int n = 0;
        for (const auto& p : paints)
            n += p.second;
        return n;
    }
    std::map<QObject*, int> paints;
};

// A library with tips in "/", in "sub" (one of them named as a tip of "/") and in a sub-folder
// named "all"; no current brush until a test makes `a` current.  Every picture is a small grey square of its own file.
class TipChooser : public ::testing::Test {
protected:
    TipChooser()
    {
        widget_app();
        for (const auto& [folder, name] : std::vector<std::pair<std::string, std::string>>{
                 {"/", "p0"}, {"/", "p1"}, {"sub", "p0"}, {"/", "p2"}, {"sub", "s1"}, {"all", "x0"}, {"/", "p3"}}) {
            const std::string relative = (folder == "/" ? "" : folder + "/") + name + ".png";
            folder_.write_picture("brush_bitmap/" + relative, 100);
            mgr.add_tip_bitmap(name, folder_.system_path("brush_bitmap/" + relative), folder);
        }
    }

    BrushFolder folder_;
    c_brush_mgr mgr;
    c_brush a;
    c_brush b;
};

TEST_F(TipChooser, ColumnsFollowTheViewportAndTheRangeCountsCompletedRowsPlusOne)
{
    QBrushBitmapCtrl grid;
    ASSERT_EQ(grid.cells().size(), 7u);
    // Cells start stacked in one column.
    EXPECT_EQ(grid.cells()[6]->pos(), QPoint(0, 32 * 6));
    struct Case {
        int width;
        int columns;
    };
    for (const Case& c : {Case{100, 3}, Case{31, 1}, Case{32, 1}, Case{64, 2}}) {
        size_viewport(grid, c.width, 50);
        EXPECT_EQ(grid.columns(), c.columns) << c.width;
    }
    // Seven cells in 3 columns: the last at (0, 64 - offset); two completed rows give 96 - h.
    size_viewport(grid, 100, 50);
    EXPECT_EQ(grid.cells()[6]->pos(), QPoint(0, 64));
    EXPECT_EQ(grid.cells()[4]->pos(), QPoint(32, 32));
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 96 - 50);
    EXPECT_EQ(grid.verticalScrollBar()->minimum(), 0);
    EXPECT_EQ(grid.verticalScrollBar()->singleStep(), 32);
    EXPECT_EQ(grid.verticalScrollBar()->pageStep(), grid.height() / 2);
    grid.verticalScrollBar()->setValue(10);
    EXPECT_EQ(grid.offset(), 10);
    EXPECT_EQ(grid.cells()[6]->pos(), QPoint(0, 54));
    EXPECT_EQ(grid.cells()[0]->pos(), QPoint(0, -10));
}

TEST_F(TipChooser, SixCellsInThreeColumnsGiveTheRangeOfSeven)
{
    mgr.add_tip_bitmap("p4", folder_.system_path("brush_bitmap/p1.png"), "/");
    mgr.add_tip_bitmap("p5", folder_.system_path("brush_bitmap/p1.png"), "/");
    QBrushBitmapCtrl grid;
    size_viewport(grid, 100, 40);
    grid.set_folder("/");
    ASSERT_EQ(shown_cells(grid).size(), 6u);
    EXPECT_EQ(shown_cells(grid)[5]->pos(), QPoint(64, 32));
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 96 - 40);
    // A viewport taller than the rows leaves nothing to scroll.
    size_viewport(grid, 100, 200);
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 0);
}

TEST_F(TipChooser, AFolderShowsOnlyItsTipsPackedAndTheSubFolderAllShowsEveryTip)
{
    QBrushBitmapCtrl2 chooser;
    chooser.resize(100 + 2, 300);
    size_viewport(*chooser.grid, 100, 200);
    // One entry a folder, none for every tip; the grid starts with every tip.
    ASSERT_EQ(chooser.combo->count(), 3);
    EXPECT_EQ(chooser.combo->itemText(0), "/");
    EXPECT_EQ(chooser.combo->itemText(1), "sub");
    EXPECT_EQ(chooser.combo->itemText(2), "all");
    EXPECT_EQ(chooser.grid->folder(), "all");
    EXPECT_EQ(shown_cells(*chooser.grid).size(), 7u);

    chooser.combo->setCurrentIndex(1);
    EXPECT_EQ(chooser.grid->folder(), "sub");
    std::vector<CLibraryItem*> sub = shown_cells(*chooser.grid);
    ASSERT_EQ(sub.size(), 2u);
    EXPECT_EQ(sub[0]->index, 2);
    EXPECT_EQ(sub[0]->pos(), QPoint(0, 0));
    EXPECT_EQ(sub[1]->index, 4);
    EXPECT_EQ(sub[1]->pos(), QPoint(32, 0));
    // The folder in force again changes nothing.
    chooser.grid->set_folder("sub");
    EXPECT_EQ(shown_cells(*chooser.grid), sub);
    EXPECT_EQ(sub[1]->pos(), QPoint(32, 0));

    chooser.combo->setCurrentIndex(2);
    EXPECT_EQ(shown_cells(*chooser.grid).size(), 7u);
    EXPECT_EQ(chooser.grid->cells()[6]->pos(), QPoint(0, 64));
    chooser.combo->setCurrentIndex(0);
    EXPECT_EQ(shown_cells(*chooser.grid).size(), 4u);
}

TEST_F(TipChooser, AClickPicksTheTipAsClickedAndTheFrameFollows)
{
    mgr.set_current_brush(&a, false);
    CBrushBitmapCtrl tip_box;
    QBrushBitmapCtrl2 chooser;
    chooser.resize(100, 300);
    a.tip = mgr.tips()[0];
    chooser.on_brush_switched(&a, nullptr);
    CLibraryItem* root_p0 = chooser.grid->cells()[0];
    CLibraryItem* sub_p0 = chooser.grid->cells()[2];
    EXPECT_TRUE(framed(root_p0));
    EXPECT_FALSE(framed(sub_p0));

    click(sub_p0, 5, 5);
    EXPECT_EQ(a.tip, mgr.tips()[2]);
    EXPECT_EQ(a.tip->folder, "sub");
    EXPECT_FALSE(framed(root_p0));
    EXPECT_TRUE(framed(sub_p0));
    // The brush dock's tip box follows at once, to the same row.
    EXPECT_EQ(tip_box.currentIndex(), 2);
    click(chooser.grid->cells()[5], 5, 5);
    EXPECT_EQ(a.tip->folder, "all");
    EXPECT_EQ(a.tip->name, "x0");
    EXPECT_EQ(tip_box.currentIndex(), 5);
    // The cell draws the library's thumbnail (grey 100) inside the frame.
    EXPECT_EQ(painted(*sub_p0).pixel(16, 16), qRgb(100, 100, 100));
}

TEST_F(TipChooser, WithoutACurrentBrushAClickDoesNothingAndNoCellIsFramed)
{
    a.tip = mgr.tips()[1];
    QBrushBitmapCtrl grid;
    grid.resize(120, 200);
    for (CLibraryItem* cell : grid.cells())
        EXPECT_FALSE(framed(cell)) << cell->index;
    click(grid.cells()[3], 5, 5);
    EXPECT_EQ(a.tip, mgr.tips()[1]);
    EXPECT_EQ(b.tip, nullptr);
}

TEST_F(TipChooser, OnlyTheTipIdAndBrushSwitchesRepaintTheCellsThatShow)
{
    mgr.set_current_brush(&a, false);
    QBrushBitmapCtrl2 chooser;
    chooser.resize(64 + 2, 20 + 40);
    size_viewport(*chooser.grid, 64, 40);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    PaintCounter counter;
    for (CLibraryItem* cell : chooser.grid->cells())
        cell->installEventFilter(&counter);
    run_for(100);
    counter.paints.clear();

    set_brush_param(BP_OPACITY, 100);
    set_brush_param(BP_SIZE, 12);
    run_for(100);
    EXPECT_EQ(counter.total(), 0);

    // Two columns and two rows show (the second row in part): cells 0 to 3.
    mgr.set_current_brush(&b, true);
    wait_until([&] { return counter.paints.size() >= 4; }, 2000);
    run_for(100);
    EXPECT_EQ(counter.paints.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(counter.paints.count(chooser.grid->cells()[static_cast<std::size_t>(i)]), 1u) << i;

    counter.paints.clear();
    b.set_tip_bitmap_by_name("p1", "/", true);
    wait_until([&] { return counter.paints.size() >= 4; }, 2000);
    EXPECT_EQ(counter.paints.size(), 4u);
}

TEST_F(TipChooser, AThumbnailThatCannotBeMadeDrawsNothingAndIsTriedAgainAtTheNextPaint)
{
    mgr.add_tip_bitmap("late", folder_.system_path("brush_bitmap/late.png"), "/");
    QBrushBitmapCtrl grid;
    CLibraryItem* late = grid.cells().back();
    EXPECT_NE(painted(*late).pixel(16, 16), qRgb(30, 30, 30));
    EXPECT_EQ(late->image(), nullptr);
    folder_.write_picture("brush_bitmap/late.png", 30);
    EXPECT_EQ(painted(*late).pixel(16, 16), qRgb(30, 30, 30));
    EXPECT_NE(late->image(), nullptr);
}

TEST_F(TipChooser, OpeningOnTwoThousandTipsMakesThumbnailsOnlyForTheCellsThatShow)
{
    for (int i = 0; i < 2000; ++i)
        mgr.add_tip_bitmap("t" + std::to_string(i), folder_.system_path("brush_bitmap/p1.png"), "many");
    auto made = [&] {
        int n = 0;
        for (int i = 0; i < mgr.tips().size(); ++i)
            n += mgr.tips()[i]->thumb != nullptr;
        return n;
    };
    QBrushBitmapCtrl2 chooser;
    chooser.resize(160 + 2, 20 + 100);
    size_viewport(*chooser.grid, 160, 100);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    // Five columns, four rows (the last in part): 20 cells.
    wait_until([&] { return made() >= 20; }, 20000);
    EXPECT_EQ(made(), 20);
    chooser.grid->verticalScrollBar()->setValue(32 * 100);
    wait_until([&] { return made() >= 40; }, 20000);
    EXPECT_EQ(made(), 40);
    for (CLibraryItem* cell : chooser.grid->cells())
        if (cell->image()) {
            EXPECT_TRUE(cell->index < 20 || (cell->index >= 500 && cell->index < 520)) << cell->index;
        }
}

TEST_F(TipChooser, TheBrushBitmapPanelHoldsTheChooser)
{
    const std::vector<QWidget*> items = create_control_panel_items("brush_bitmap");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NE(dynamic_cast<QBrushBitmapCtrl2*>(items[0]), nullptr);
    delete items[0];
}

} // namespace
