// The start-up load of the brush library, the tool brush file and brush texts.
#include "brush/bitmap_factory.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_bitmap.h"
#include "brush/brush_mgr.h"
#include "brush/brush_records.h"
#include "brush/library_pictures.h"
#include "brush/paint_kernels.h"
#include "foundation/config_file.h"
#include "tests/brush/brush_test_util.h"
#include "tests/foundation/file_test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace paint;
using qvtest::BrushEvent;
using qvtest::BrushLog;
using qvtest::param_ids;

namespace {

// The program folder with a small library: tips "zz" (.bmp) and "aa" (.png) at the top,
// "cc" (.bmp) and a second "zz" (.png) in the sub-folder X; one texture "t".
class BrushFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.write_picture("brush_bitmap/zz.bmp");
        folder.write_picture("brush_bitmap/aa.png");
        folder.write_picture("brush_bitmap/X/cc.bmp");
        folder.write_picture("brush_bitmap/X/zz.png", 100);
        folder.write_picture("texture/t.bmp", 50);
        folder.write_picture("texture/Y/u.png", 50);
    }
    // Writes "\\config\\brush.cfg" with the text.
    void write_brush_cfg(const std::string& text) const
    {
        // The folder must exist before the file can be put into it.
        std::filesystem::create_directories(folder.system_path("config"));
        qvtest::put_file(folder.system_path("config/brush.cfg"), text);
    }
    // Stands for one program start. The caller owns the manager, and letting it go is the shutdown
    // that writes the tool brush file.
    std::unique_ptr<c_brush_mgr> start()
    {
        auto mgr = std::make_unique<c_brush_mgr>();
        mgr->load_library();
        return mgr;
    }
    std::string tip_list(const c_brush_mgr& mgr) const
    {
        std::string s;
        for (int i = 0; i < mgr.tips().size(); ++i)
            s += mgr.tips()[i]->name + "@" + mgr.tips()[i]->folder + " ";
        return s;
    }

    // As a fixture member the folder outlives the managers made in the test bodies, which still
    // write into it when they are destroyed.
    qvtest::BrushFolder folder;
};

// The start values of every registered slot and own field, compared with a fresh brush.
void expect_start_values(const c_brush_mgr& mgr, const c_brush& brush, int except_id)
{
    // The expected values come from a newly built brush, so this check follows the defaults if
    // they change.
    c_brush fresh;
    for (int i = 0; i < mgr.params().size(); ++i) {
        const int id = mgr.params()[i]->id;
        // The one parameter the caller's text did set is left out; the caller checks it.
        if (id == except_id)
            continue;
        EXPECT_EQ(mgr.get_param(&brush, id), mgr.get_param(&fresh, id)) << id;
    }
    for (int id = 201; id <= 205; ++id)
        EXPECT_EQ(brush.get_string_param(id), fresh.get_string_param(id)) << id;
    EXPECT_EQ(brush.size, fresh.size);
    EXPECT_EQ(brush.pressure_flags, fresh.pressure_flags);
    EXPECT_EQ(brush.antialias, fresh.antialias);
    EXPECT_EQ(brush.mix_mode, fresh.mix_mode);
    EXPECT_EQ(brush.blend_name, fresh.blend_name);
    EXPECT_EQ(brush.dab_kernel, kernel_normal);
}

} // namespace

TEST_F(BrushFiles, LibraryLoadScansTipsInFolderOrderAndMakesTheToolBrushes)
{
    auto mgr = start();
    // The order is not alphabetical: zz.bmp comes before aa.png, and the top folder before X.
    // Other tests rely on these positions, with index 2 as cc and index 3 as the zz in X.
    EXPECT_EQ(tip_list(*mgr), "zz@/ aa@/ cc@X zz@X ");
    EXPECT_EQ(mgr->tip_folders().text(), "/\r\nX");
    ASSERT_EQ(mgr->textures().size(), 2);
    EXPECT_EQ(mgr->textures()[1]->name, "u");
    EXPECT_EQ(mgr->textures()[1]->folder, "Y");
    EXPECT_EQ(mgr->textures()[1]->path, folder.dir.program_path() + "\\texture\\Y\\u.png");

    ASSERT_EQ(mgr->tool_brush_count(), 8);
    EXPECT_EQ(mgr->get_current_brush(), mgr->tool_brush_at(0));
    for (int slot = 0; slot < 8; ++slot) {
        const c_brush* b = mgr->tool_brush_at(slot);
        EXPECT_EQ(b->tip, mgr->tips()[0]) << slot;
        EXPECT_EQ(b->texture, nullptr);
        // Slot 1 is the only one with start values of its own, such as size 20 instead of 5; the
        // later file tests use it to tell kept values from general defaults.
        const bool eraser = slot == 1;
        EXPECT_EQ(b->size, eraser ? 20.0 : 5.0);
        EXPECT_EQ(mgr->get_param(b, 2), eraser ? 50.0 : 32.0);
        EXPECT_EQ(mgr->get_param(b, 34), eraser ? 0.0 : 1.0);
        EXPECT_EQ(mgr->get_param(b, 16), eraser ? 1.0 : 4.0);
    }
    // No picture is read by the load.
    for (int i = 0; i < mgr->tips().size(); ++i)
        EXPECT_EQ(mgr->tips()[i]->tip, nullptr);
}

TEST(BrushLibrary, WithoutFoldersTheToolBrushesHaveNoTip)
{
    qvtest::BrushFolder folder;
    c_brush_mgr mgr;
    mgr.load_library();
    EXPECT_EQ(mgr.tips().size(), 0);
    ASSERT_EQ(mgr.tool_brush_count(), 8);
    // The eight tool brushes are made even when there are no tips; they just have none to point
    // at.
    EXPECT_EQ(mgr.tool_brush_at(7)->tip, nullptr);
}

TEST_F(BrushFiles, ToolBrushesAreWrittenAtShutdownAndReadAtTheNextStart)
{
    // A key that has nothing to do with brushes, to show that writing the tool brushes keeps the
    // rest of the file.
    write_brush_cfg("kept=yes\r\n");
    {
        // The manager lives only in this block; its destruction at the closing brace writes the
        // file that is read below.
        auto mgr = start();
        c_brush* b0 = mgr->tool_brush_at(0);
        b0->set_tip_bitmap_by_name("zz", "X");
        // Two tips are called zz, so the folder has to take part in the lookup: index 3 is the one
        // in X, index 0 the one at the top.
        ASSERT_EQ(b0->tip, mgr->tips()[3]);
        b0->set_texture_by_name("u", "Y");
        b0->curves[0] = "0 0 4096 2048";
        b0->name = "ペン";
        b0->color_text = "1,2,3";
        c_brush* b3 = mgr->tool_brush_at(3);
        mgr->set_param(b3, 2, 32);
        b3->set_antialias(true);
        b3->set_size(33.5);
        c_brush* b6 = mgr->tool_brush_at(6);
        b6->set_blend_name("乗算");
        b6->set_mix_mode(5);
        mgr->set_param(b6, 24, 3.25);
        // Parameters 99 and 98 are switches inside pressure_flags. With 99 cleared and 98 set the
        // flags must come back as 2.
        mgr->set_param(b6, 99, 0);
        mgr->set_param(b6, 98, 1);
    }
    c_config_file file(0);
    ASSERT_TRUE(file.load(folder.dir.program_path() + "\\config\\brush.cfg"));
    EXPECT_EQ(file.get_string("brush[3].n2", ""), "32");
    EXPECT_EQ(file.get_string("brush[3].n11", ""), "1");
    EXPECT_EQ(file.get_string("brush[0].bitmap_folder", ""), "X");
    // Slot 7 was never touched, yet its record is written too, so the file holds more than the
    // changed brushes.
    EXPECT_EQ(file.get_string("brush[7].n8", ""), "通常");
    EXPECT_EQ(file.get_string("kept", ""), "yes");

    auto mgr = start();
    const c_brush* b0 = mgr->tool_brush_at(0);
    EXPECT_EQ(b0->tip, mgr->tips()[3]); // the sub-folder's tip, not the first of that name
    EXPECT_EQ(b0->texture, mgr->textures()[1]);
    EXPECT_EQ(b0->curves[0], "0 0 4096 2048");
    EXPECT_EQ(b0->name, "ペン");
    EXPECT_EQ(b0->color_text, "1,2,3");
    const c_brush* b3 = mgr->tool_brush_at(3);
    EXPECT_EQ(mgr->get_param(b3, 2), 32.0);
    EXPECT_EQ(b3->size, 33.5);
    const c_brush* b6 = mgr->tool_brush_at(6);
    EXPECT_EQ(b6->dab_kernel, kernel_mix_multiply); // the kernels are picked again
    EXPECT_EQ(b6->fill_kernel, kernel_multiply);
    EXPECT_EQ(mgr->get_param(b6, 24), 3.25);
    EXPECT_EQ(b6->pressure_flags, 2);
    // The eraser went through the file unchanged, so its own start values must return and not
    // those of the other slots.
    const c_brush* eraser = mgr->tool_brush_at(1);
    EXPECT_EQ(mgr->get_param(eraser, 2), 50.0);
    EXPECT_EQ(eraser->size, 20.0);
}

TEST_F(BrushFiles, DamagedOrMissingValuesInTheToolBrushFileKeepTheFields)
{
    // Bad and good lines are mixed in one brush record, to show that a value that can't be read
    // costs only its own field and the lines around it still count.
    write_brush_cfg("brush[1].n2=abc\r\n"
                                  "brush[1].n3=7.5\r\n"
                                  "brush[1].n1=big\r\n"
                                  "brush[1].n12=\r\n"
                                  "brush[1].n11=0\r\n"
                                  "brush[2].bitmap_file=nosuch\r\n"
                                  "brush[2].bitmap_folder=/\r\n"
                                  "brush[4].bitmap_file=\r\n"
                                  "brush[5].n8=border\r\n");
    auto mgr = start();
    const c_brush* eraser = mgr->tool_brush_at(1);
    // The text abc is not a number, so the eraser keeps its own 50; the same holds for the size
    // given as "big" and for the empty value of parameter 12.
    EXPECT_EQ(mgr->get_param(eraser, 2), 50.0);
    EXPECT_EQ(mgr->get_param(eraser, 3), 7.5);
    EXPECT_EQ(mgr->get_param(eraser, 12), 1.0);
    EXPECT_EQ(eraser->size, 20.0);
    EXPECT_EQ(eraser->antialias, 0);
    EXPECT_EQ(mgr->tool_brush_at(2)->tip, nullptr);         // names a tip the library lacks
    EXPECT_EQ(mgr->tool_brush_at(4)->tip, mgr->tips()[0]);  // an empty name keeps the tip
    EXPECT_EQ(mgr->tool_brush_at(5)->dab_kernel, kernel_border);
}

TEST_F(BrushFiles, BrushTextResetsWhatItDoesNotName)
{
    auto mgr = start();
    std::vector<BrushEvent> log;
    BrushLog ui(&log);
    mgr->add_ui(&ui);
    c_brush* brush = mgr->get_current_brush();
    // These calls move the brush away from its start values, so that the reset made by the text
    // can be seen.
    brush->set_size(33);
    brush->name = "old";
    brush->set_texture_by_name("t", "/");
    brush->set_blend_name("乗算");
    brush->curves[0] = "1 2";
    mgr->set_param(brush, 3, 50);
    mgr->set_param(brush, 25, 2);
    // Drops the events of the set-up calls, leaving only those sent by the text.
    log.clear();

    apply_brush_params_text("b.n2=33");
    EXPECT_EQ(mgr->get_param(brush, 2), 33.0);
    expect_start_values(*mgr, *brush, 2);
    // Unlike the tool brush file, where a missing name keeps the tip, a text that names no tip
    // clears it.
    EXPECT_EQ(brush->tip, nullptr);
    EXPECT_EQ(brush->texture, nullptr);
    EXPECT_EQ(brush->name, "");
    // The listener hears of the whole text once, with id 999, and not once per parameter.
    EXPECT_EQ(param_ids(log), std::vector<int>{999});

    // File and folder arrive as separate pieces but pick one tip together: cc in X, at index 2.
    // The blend name also has to select its kernel.
    apply_brush_params_text("b.n100=鉛筆|b.bitmap_file=cc|b.bitmap_folder=X|b.n8=スクリーン|b.n10=3");
    EXPECT_EQ(brush->name, "鉛筆");
    EXPECT_EQ(brush->tip, mgr->tips()[2]);
    EXPECT_EQ(brush->dab_kernel, kernel_screen);
    EXPECT_EQ(brush->pressure_flags, 3);
    // The listener is a local declared after the manager, so it is destroyed first and must be
    // taken off the manager's list before that.
    mgr->remove_ui(&ui);
}

TEST_F(BrushFiles, BrushTextSeparatorsAndPiecesWithoutValue)
{
    auto mgr = start();
    c_brush* brush = mgr->get_current_brush();
    // Bars, carriage returns and line feeds all separate, and runs of them count as one. A piece
    // without an equals sign is skipped, and a repeated key takes its last value, so b.n4=1 gives
    // way to 74.
    const char* texts[] = {
        "b.n2=33|b.n4=74",
        "b.n2=33||\r\nb.n4=74\r\n",
        "b.n2=33\rb.n4=74|",
        "b.n2=33\n\nb.n4=74",
        "b.n2=33|garbage|b.n4=74",
        "b.n4=1|b.n2=33|b.n4=74",
        "#b.n2=1|b.n2=33|b.n4=74|b.n6",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Reset before each text so that a result of the previous one can't pass for this one.
        // Parameter 6 starts at 9 and must fall back to 0, even where the text names it without a
        // value.
        mgr->set_param(brush, 2, 0);
        mgr->set_param(brush, 4, 0);
        mgr->set_param(brush, 6, 9);
        apply_brush_params_text(text);
        EXPECT_EQ(mgr->get_param(brush, 2), 33.0);
        EXPECT_EQ(mgr->get_param(brush, 4), 74.0);
        EXPECT_EQ(mgr->get_param(brush, 6), 0.0);
    }
    // A value that is not a number leaves the start value.
    apply_brush_params_text("b.n2=x|b.n3=2.5");
    // The start value 32, not the 33 left by the last text of the loop: the reset comes first, and
    // the unreadable x then changes nothing.
    EXPECT_EQ(mgr->get_param(brush, 2), 32.0);
    EXPECT_EQ(mgr->get_param(brush, 3), 2.5);
}

TEST_F(BrushFiles, RecordsWithoutManagerChangeNothing)
{
    c_config_file map(0);
    c_brush brush;
    save_brush(map, "b", brush);
    // With no manager alive the save writes no entries at all, and the load below ignores the 5
    // that is in the map.
    EXPECT_EQ(map.size(), 0);
    map.set("b.n2", "5");
    load_brush(map, "b", brush);
    EXPECT_EQ(brush.param_slots[2].u, 32u);
    apply_brush_params_text("b.n2=5"); // no current brush
}

TEST_F(BrushFiles, CustomBrushRecordKeepsItsNamesUnresolved)
{
    auto mgr = start();
    c_custom_brush source;
    // Tool brush 1 is the source because its size of 20 and its 50 in slot 2 differ from a new
    // brush's values, so the read-back proves something.
    source.assign_brush(mgr->tool_brush_at(1));
    source.tool_text = "消しゴム";
    c_config_file map(0);
    save_custom_brush(map, "brush[0]", source);
    EXPECT_EQ(map.get_string("brush[0].bitmap_file", ""), "zz");
    EXPECT_EQ(map.get_string("brush[0].bitmap_folder", ""), "/");
    EXPECT_EQ(map.get_string("brush[0].tool", ""), "消しゴム");
    EXPECT_NE(map.find("brush[0].n1"), nullptr);

    c_custom_brush read;
    load_custom_brush(map, "brush[0]", read);
    // The manager is alive and does have a tip zz, but loading a custom brush keeps just the name
    // and leaves the pointer null.
    EXPECT_EQ(read.tip, nullptr);
    EXPECT_EQ(read.bitmap_file, "zz");
    EXPECT_EQ(read.size, 20.0);
    EXPECT_EQ(read.param_slots[2].u, 50u);
    EXPECT_EQ(read.tool_text, "消しゴム");
}

// The engine made at start-up, after the library, paints with the current brush's tip even
// though the library has not read the tip's picture yet.
TEST(BrushLibrary, AnEngineMadeAfterTheLibraryTakesTheCurrentBrushsTip)
{
    qvtest::BrushFolder folder;
    // copy_file does not make missing folders, so the target folder is created first.
    std::filesystem::create_directories(folder.system_path("brush_bitmap"));
    std::filesystem::copy_file(QV_SOURCE_DIR "/resources/brush_bitmap/円.png",
                               folder.system_path("brush_bitmap/円.png"));
    auto mgr = std::make_unique<c_brush_mgr>();
    mgr->load_library();
    ASSERT_EQ(mgr->tips().size(), 1);
    BrushBitmapSource* tip = mgr->tips()[0];
    ASSERT_EQ(mgr->get_current_brush()->tip, tip);
    ASSERT_EQ(tip->tip, nullptr);
    // Building the engine is what causes the tip's picture to be read, so the library has to be
    // loaded and a current brush chosen before this line.
    BrushEngine engine;
    ASSERT_NE(tip->tip, nullptr);
    EXPECT_EQ(engine.factory.factory()->source, tip->tip);
    // A dab of the round tip leaves its corners unpainted.
    BrushBitmap* dab = engine.factory.factory()->tip_for_size(20, 0, 0);
    ASSERT_NE(dab, nullptr);
    // A square tip would paint the corner as well, so a 0 here and a value above 0 in the middle
    // show that the round picture is really in use.
    EXPECT_EQ(*dab->at(0, 0), 0);
    EXPECT_GT(*dab->at(dab->size / 2, dab->size / 2), 0);
}
