/*
 * Checks how the application gets its cursors, layer icons and bitmaps from a program folder and
 * hands them out by number. Most tests build a whole application over that folder, so the files
 * there before construction decide what the lookups answer. The tool test changes the selected and
 * temporary tool, then reads the cursor back from the main form, while the bitmap registry is
 * tried both alone and through the application.
 */
#include "app/app_impl.h"
#include "app/app_object.h"
#include "app/app_resources.h"
#include "foundation/dib.h"
#include "platform/cursor.h"
#include "tests/app/app_test_util.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/ui_mgr.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class AppResources : public ::testing::Test {
protected:
    void SetUp() override { qvtest::ensure_qapp(); }
    // As fixture members, the seams and the folder outlive the application that each test builds
    // as a local, whose shutdown still writes its settings there.
    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir;
};

TEST_F(AppResources, TheShippedCursorsLoadWithTheirHotSpots)
{
    qvtest::RecordingParts parts(dir.program());
    paint::c_paint_app app(parts);
    struct Hot {
        int kind, x, y;
    };
    for (Hot h : {Hot{1, 12, 12}, Hot{3, 15, 15}, Hot{4, 0, 0}, Hot{5, 2, 8}, Hot{11, 1, 30}, Hot{12, 3, 29},
                  Hot{13, 2, 29}, Hot{17, 1, 31}, Hot{19, 15, 15}}) {
        HCURSOR c = app.get_cursor(h.kind);
        ASSERT_NE(c, nullptr) << h.kind;
        // Kind 4 has its hot spot at (0, 0), so starting from -1 keeps a lookup that writes
        // nothing from passing.
        int x = -1, y = -1, w = 0, hgt = 0;
        platform::cursor_hot_spot(c, &x, &y);
        platform::cursor_size(c, &w, &hgt);
        EXPECT_EQ(x, h.x) << h.kind;
        EXPECT_EQ(y, h.y) << h.kind;
        EXPECT_EQ(w, 32);
        EXPECT_EQ(hgt, 32);
        EXPECT_EQ(platform::to_qcursor(c).hotSpot(), QPoint(h.x, h.y));
    }
    // The table above samples nine kinds; this loop covers each entry of the cursor table.
    for (const paint::c_cursor_file& f : paint::k_cursor_files)
        EXPECT_NE(app.get_cursor(f.kind), nullptr) << f.file;
    // A kind without an entry gives the arrow.
    EXPECT_EQ(app.get_cursor(20), platform::arrow_cursor());
    // All four layer icons.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(app.layer_icon(i).size(), QSize(16, 16)) << i;
}

TEST_F(AppResources, MissingFilesLeaveGapsAndNothingElse)
{
    // Both files must go before the application is built, because the layer icons are loaded
    // during its construction.
    std::remove(dir.file("cursor/hand.cur").c_str());
    std::remove(dir.file("icon/folder_open.bmp").c_str());
    qvtest::RecordingParts parts(dir.program());
    paint::c_paint_app app(parts);
    // A known kind whose file is gone answers null, unlike kind 20, which has no entry and gets
    // the arrow.
    EXPECT_EQ(app.get_cursor(3), nullptr);
    EXPECT_EQ(app.get_cursor(20), platform::arrow_cursor());
    EXPECT_NE(app.get_cursor(4), nullptr);
    EXPECT_TRUE(app.layer_icon(2).isNull());
    EXPECT_FALSE(app.layer_icon(0).isNull());
    EXPECT_FALSE(app.layer_icon(1).isNull());
    EXPECT_FALSE(app.layer_icon(3).isNull());
}

TEST_F(AppResources, TheMainWindowShowsTheCursorOfTheEffectiveTool)
{
    qvtest::RecordingParts parts(dir.program());
    paint::c_paint_app app(parts);
    TQuorvelForm* form = app.ui_mgr()->create_form(-1);
    // The selected tool 2 (brush): kind 4, hot spot at the pen's tip.
    seams.selected = 2;
    app_refresh_cursor();
    EXPECT_EQ(app.last_cursor_kind(), 4);
    EXPECT_EQ(form->cursor().hotSpot(), QPoint(0, 0));
    // The eraser held as the temporary tool: kind 5.
    seams.temporary = 40;
    // With 2 selected and 40 held, the effective tool is 3, so the cursor kind moves from 4 to 5.
    app.refresh_cursor();
    EXPECT_EQ(app.last_cursor_kind(), 5);
    EXPECT_EQ(form->cursor().hotSpot(), QPoint(2, 8));
    seams.temporary = 0;
    // The colour picker.
    app.set_tool(11);
    // No refresh is called here: set_tool alone has to update the form. (1, 30) is the hot spot
    // listed for kind 11.
    EXPECT_EQ(form->cursor().hotSpot(), QPoint(1, 30));
}

TEST(AppResourceRegistry, BitmapsByIdWithTheirColoursReplaced)
{
    qvtest::ProgramDir dir(false);
    // Two bitmaps of the five: white pixels where the panel's button faces go.
    QImage white(2, 2, QImage::Format_RGB888);
    white.fill(Qt::white);
    ASSERT_EQ(std::system(("mkdir -p '" + dir.file("icon") + "'").c_str()), 0);
    ASSERT_TRUE(white.save(QString::fromStdString(dir.file("icon/tool_panel_visible0.bmp")), "BMP"));
    ASSERT_TRUE(white.save(QString::fromStdString(dir.file("icon/tool_panel_visible1.bmp")), "BMP"));
    paint::c_app_resource resources;
    resources.load(dir.program());
    // The three absent bitmaps get no entry, so id 0 answers null while ids 3 and 4 are found.
    EXPECT_EQ(resources.size(), 2);
    EXPECT_EQ(resources.find(0), nullptr);
    ASSERT_NE(resources.find(3), nullptr);
    ASSERT_NE(resources.find(4), nullptr);
    const unsigned char* p3 = resources.find(3)->pixel(0, 0);
    const unsigned char* p4 = resources.find(4)->pixel(1, 1);
    // White was 255 in every channel, so 180 shows the replacement took place.
    EXPECT_EQ(p3[0], 180);
    EXPECT_EQ(p3[2], 180);
    // Blue, green, red in the bitmap: red 120, green 120, blue 150.
    EXPECT_EQ(p4[0], 150);
    EXPECT_EQ(p4[1], 120);
    EXPECT_EQ(p4[2], 120);
}

TEST_F(AppResources, TheApplicationsRegistryAnswersByNumberWhileTheApplicationLives)
{
    QImage image(3, 2, QImage::Format_RGB888);
    image.fill(QColor(10, 20, 30));
    ASSERT_TRUE(image.save(QString::fromStdString(dir.file("icon/extra.bmp")), "BMP"));
    EXPECT_EQ(app_get_resource_bitmap(0), nullptr);
    {
        qvtest::RecordingParts parts(dir.program());
        paint::c_paint_app app(parts);
        // Nothing loads the registry at start-up.
        for (int id = 0; id < 5; ++id)
            EXPECT_EQ(app_get_resource_bitmap(id), nullptr) << id;
        app.resources()->add_bitmap(7, dir.program() + "\\icon\\extra.bmp");
        app.resources()->add_bitmap(8, dir.program() + "\\icon\\missing.bmp");
        paint::c_dib24* bitmap = app_get_resource_bitmap(7);
        ASSERT_NE(bitmap, nullptr);
        // The same pointer comes back, so callers share the registry's bitmap instead of getting a
        // copy.
        EXPECT_EQ(bitmap, app.resources()->find(7));
        EXPECT_EQ(bitmap->width, 3);
        EXPECT_EQ(bitmap->height, 2);
        // Column 2, row 1 is the last pixel of the 3 by 2 image. Byte 2 is red, hence 10; swapped
        // channels would give 30.
        EXPECT_EQ(bitmap->pixel(2, 1)[2], 10);
        EXPECT_EQ(app_get_resource_bitmap(8), nullptr);
    }
    EXPECT_EQ(app_get_resource_bitmap(7), nullptr);
}

TEST(AppResourceRegistry, PointInRect)
{
    // The far edges are exclusive: a 1 by 1 rectangle at 10 holds 10 but not 11, and one of width
    // 0 holds nothing.
    EXPECT_TRUE(point_in_rect(10, 10, 10, 10, 1, 1));
    EXPECT_FALSE(point_in_rect(11, 10, 10, 10, 1, 1));
    EXPECT_FALSE(point_in_rect(10, 11, 10, 10, 1, 1));
    EXPECT_FALSE(point_in_rect(9, 10, 10, 10, 1, 1));
    EXPECT_FALSE(point_in_rect(10, 10, 10, 10, 0, 5));
}

} // namespace
