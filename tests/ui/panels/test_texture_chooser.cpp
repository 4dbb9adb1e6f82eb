// The texture chooser with the real brush manager: 48-pixel columns and scroll range, the
// sub-folder named "all", the notifications that repaint its cells, and the brush dock's
// texture box, which follows a pick here only at the next brush switch.
#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/library_pictures.h"
#include "tests/brush/brush_test_util.h"
#include "tests/support/event_wait.h"
#include "tests/ui/widgets/base/widget_test.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/panels/panels.h"
#include "ui/panels/sample_brush_list.h"
#include "ui/panels/texture_chooser.h"
#include "ui/widgets/controls/bitmap_ctrls.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace paint;
using namespace qvtest;

int shown(const CLibraryGrid& grid)
{
    int n = 0;
    for (CLibraryItem* cell : grid.cells())
        n += !cell->isHidden();
    return n;
}

// Textures in "/" (four), "all" (one) and "cloth" (three); brushes a (current) and b.
class TextureChooser : public ::testing::Test {
protected:
    TextureChooser()
    {
        widget_app();
        for (const auto& [folder, name] : std::vector<std::pair<std::string, std::string>>{
                 {"/", "paper"}, {"all", "grain"}, {"/", "felt"}, {"cloth", "linen"}, {"/", "sand"},
                 {"cloth", "silk"}, {"cloth", "wool"}, {"/", "dust"}}) {
            const std::string relative = "texture/" + (folder == "/" ? "" : folder + "/") + name + ".png";
            folder_.write_picture(relative, 120);
            mgr.add_texture(name, folder_.system_path(relative), folder);
        }
        mgr.set_current_brush(&a, false);
    }

    BrushFolder folder_;
    c_brush_mgr mgr;
    c_brush a;
    c_brush b;
};

TEST_F(TextureChooser, ColumnsOf48AndTheRangeOfOneCompletedRowPlusOne)
{
    QTextureCtrl2 chooser;
    CLibraryGrid& grid = *chooser.grid;
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    auto viewport = [&](int w, int h) {
        grid.resize(w + grid.width() - grid.viewport()->width(), h + grid.height() - grid.viewport()->height());
        ASSERT_EQ(grid.viewport()->size(), QSize(w, h));
    };
    viewport(150, 60);
    EXPECT_EQ(grid.columns(), 3);
    // Every texture at first: eight cells, two completed rows.
    EXPECT_EQ(shown(grid), 8);
    EXPECT_EQ(grid.cells()[7]->pos(), QPoint(48, 96));
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 144 - 60);
    EXPECT_EQ(grid.verticalScrollBar()->singleStep(), 48);
    ASSERT_EQ(chooser.combo->count(), 3);
    ASSERT_EQ(chooser.combo->itemText(1), "all");
    // Four cells in 3 columns (one completed row plus one) and three (the same): 96 - h.
    chooser.combo->setCurrentIndex(2);
    ASSERT_EQ(chooser.combo->currentText(), "cloth");
    EXPECT_EQ(shown(grid), 3);
    EXPECT_EQ(grid.cells()[6]->pos(), QPoint(96, 0));
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 96 - 60);
    chooser.combo->setCurrentIndex(0);
    EXPECT_EQ(shown(grid), 4);
    EXPECT_EQ(grid.cells()[7]->pos(), QPoint(0, 48));
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 96 - 60);
    // The sub-folder "all" shows every texture again.
    chooser.combo->setCurrentIndex(1);
    EXPECT_EQ(shown(grid), 8);
    viewport(47, 60);
    EXPECT_EQ(grid.columns(), 1);
    EXPECT_EQ(grid.cells()[2]->pos(), QPoint(0, 96));
}

TEST_F(TextureChooser, ATipNotificationRepaintsNoTextureCellAndThePickShowsInTheBrushBox)
{
    mgr.add_tip_bitmap("round", folder_.system_path("no_round.png"), "/");
    CTextureBitmapCtrl texture_box;
    CBrushBitmapCtrl tip_box;
    QTextureCtrl2 chooser;
    chooser.resize(150, 200);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    std::set<QObject*> painted_cells;
    struct Filter : QObject {
        std::set<QObject*>* seen;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                seen->insert(o);
            return false;
        }
    } filter;
    filter.seen = &painted_cells;
    for (CLibraryItem* cell : chooser.grid->cells())
        cell->installEventFilter(&filter);
    run_for(100);
    painted_cells.clear();

    a.set_tip_bitmap_by_name("round", "/", true);
    run_for(100);
    EXPECT_TRUE(painted_cells.empty());

    // A pick: the brush takes the texture, the cell is framed, the brush dock's box shows it.
    EXPECT_EQ(texture_box.currentIndex(), -1);
    QTest::mouseClick(chooser.grid->cells()[2], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(a.texture, mgr.textures()[2]);
    EXPECT_EQ(painted(*chooser.grid->cells()[2]).pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(painted(*chooser.grid->cells()[2]).pixel(20, 20), qRgb(120, 120, 120));
    EXPECT_EQ(texture_box.currentIndex(), 2);
    EXPECT_EQ(tip_box.currentIndex(), 0);

    painted_cells.clear();
    mgr.set_current_brush(&b, true);
    mgr.set_current_brush(&a, true);
    // The eight cells, which all show in the 200 high panel.
    wait_until([&] { return painted_cells.size() >= 8; }, 2000);
    EXPECT_EQ(painted_cells.size(), 8u);
    EXPECT_EQ(texture_box.currentIndex(), 2);
}

TEST_F(TextureChooser, ThePanelsOfThisLibraryHoldTheChooserAndTheSampleList)
{
    c_panel_registry_guard guard;
    register_layer_tool_panels();
    for (const char* name : {"texture_bitmap", "sample_brush_panel"}) {
        FeskPanel panel(nullptr);
        const panel_builder* build = find_panel_builder(QString::fromLatin1(name));
        ASSERT_NE(build, nullptr) << name;
        (*build)(&panel);
        ASSERT_EQ(panel.items().size(), 1u) << name;
        QWidget* item = panel.items().front().widget;
        EXPECT_TRUE(std::string(name) == "texture_bitmap" ? dynamic_cast<QTextureCtrl2*>(item) != nullptr
                                                          : dynamic_cast<CBrushSampleList*>(item) != nullptr)
            << name;
    }
}

} // namespace
