// The panel command language: the table of command names, page-relative paths, brush files,
// and commands going through the one dispatcher (its enable rules).
#include "tests/scripting/html_test.h"

#include "app/commands.h"
#include "scripting/html_view.h"
#include "scripting/panel_commands.h"
#include "seams/app/command_ids.h"

#include <set>
#include <vector>

using namespace paint;
using namespace qvtest;

namespace {

// One row of the table below: a name as a page writes it and the id the lookup must return for it.
// Two rows may carry the same id, since ids are compared by value and nothing requires them to
// differ row by row.
struct NameCase {
    const char* name;
    int id;
};

// The names pages use, with the commands they name.
// clang-format off
const NameCase k_names[] = {
    {"new", CMD_NEW}, {"open", CMD_OPEN}, {"save", CMD_SAVE}, {"save_as", CMD_SAVE_AS}, {"close", CMD_CLOSE},
    {"option", CMD_PREFERENCES}, {"undo", CMD_UNDO}, {"redo", CMD_REDO}, {"clear_undo", CMD_CLEAR_UNDO},
    {"fill", CMD_FILL}, {"copy", CMD_COPY}, {"copy_with_alpha", CMD_COPY_WITH_ALPHA}, {"cut", CMD_CUT},
    {"paste", CMD_PASTE}, {"erase", CMD_ERASE}, {"move_up1", CMD_NUDGE_UP}, {"move_down1", CMD_NUDGE_DOWN},
    {"move_left1", CMD_NUDGE_LEFT}, {"move_right1", CMD_NUDGE_RIGHT}, {"transform", 0x8320},
    {"paste_with_alpha", CMD_PASTE_WITH_ALPHA}, {"canvas_size", CMD_CANVAS_SIZE},
    {"tone_curve", CMD_TONE_CURVE}, {"tone_curve_hsv", CMD_TONE_CURVE_HSV},
    {"canvas_size_select", CMD_CROP_TO_SELECTION}, {"new_layer", CMD_NEW_LAYER},
    {"duplicate_layer", CMD_DUPLICATE_LAYER}, {"duplicate_folder", CMD_DUPLICATE_FOLDER},
    {"duplicate_folder_visible_layer_only", CMD_DUPLICATE_FOLDER_VISIBLE}, {"delete_layer", CMD_DELETE_LAYER},
    {"merge_down_layer", CMD_MERGE_DOWN}, {"new_vector_layer", CMD_NEW_VECTOR_LAYER},
    {"clear_layer", CMD_CLEAR_LAYER}, {"clear_layer_all", 0x850B}, {"extract_line", CMD_EXTRACT_LINE},
    {"hreverse_layer", CMD_FLIP_LAYER_H}, {"vreverse_layer", CMD_FLIP_LAYER_V},
    {"new_layer_1bit", CMD_NEW_LAYER_1BIT}, {"new_layer_8bit", CMD_NEW_LAYER_8BIT},
    {"save_layer", CMD_SAVE_LAYER}, {"toggle_display_current_layer", CMD_SHOW_CURRENT_LAYER_ONLY},
    {"new_group", CMD_NEW_GROUP}, {"load_vector_layer", CMD_LOAD_VECTOR_LAYER},
    {"save_vector_layer", CMD_SAVE_VECTOR_LAYER}, {"next_layer", CMD_LAYER_ABOVE},
    {"prev_layer", CMD_LAYER_BELOW}, {"dry_layer", CMD_DRY_LAYER}, {"paint_layer_mask", CMD_EDIT_LAYER_MASK},
    {"select_all", CMD_SELECT_ALL}, {"deselect", CMD_DESELECT}, {"select_inverse", CMD_SELECT_INVERSE},
    {"select_layer_alpha", CMD_SELECT_LAYER_ALPHA}, {"toggle_select_visible", CMD_SHOW_SELECTION},
    {"select_modify_expand", CMD_SELECT_EXPAND}, {"select_modify_contract", CMD_SELECT_CONTRACT},
    {"select_layer_alphs", CMD_SELECT_LAYER_ALPHA}, {"select_modify_expand_1px", CMD_SELECT_EXPAND_1PX},
    {"new_view", CMD_NEW_VIEW}, {"new_view_hreverse", CMD_NEW_MIRROR_VIEW}, {"new_tab", CMD_NEW_TAB},
    {"view_reset", CMD_RESET_VIEW}, {"zoomin", CMD_ZOOM_IN}, {"zoomout", CMD_ZOOM_OUT},
    {"zoom_reset", CMD_ZOOM_100}, {"view_whole", CMD_FIT_ROTATED}, {"view_whole_rot0", CMD_FIT},
    {"view_rot0", CMD_RESET_ROTATION}, {"view_zoomin_cursor", CMD_ZOOM_IN_AT_CURSOR},
    {"view_zoomout_cursor", CMD_ZOOM_OUT_AT_CURSOR}, {"view_hreverse", CMD_FLIP_VIEW_H},
    {"view_vreverse", CMD_FLIP_VIEW_V}, {"view_toggle_aa", CMD_VIEW_ANTIALIAS}, {"next_view", CMD_NEXT_VIEW},
    {"toggle_ruler", CMD_RULER}, {"ruler_change_axis", CMD_RULER_CHANGE_AXIS},
    {"hreverse_cursor", CMD_FLIP_VIEW_H_AT_CURSOR}, {"vreverse_cursor", CMD_FLIP_VIEW_V_AT_CURSOR},
    {"scroll_left", CMD_SCROLL_LEFT}, {"scroll_right", CMD_SCROLL_RIGHT}, {"scroll_up", CMD_SCROLL_UP},
    {"scroll_down", CMD_SCROLL_DOWN}, {"rotate_cw", CMD_ROTATE_CW}, {"rotate_ccw", CMD_ROTATE_CCW},
    {"rotate_cw_cursor", CMD_ROTATE_CW_AT_CURSOR}, {"rotate_ccw_cursor", CMD_ROTATE_CCW_AT_CURSOR},
    {"load_vp1", CMD_LOAD_VANISHING_POINTS1}, {"load_vp2", CMD_LOAD_VANISHING_POINTS2},
    {"load_vp3", CMD_LOAD_VANISHING_POINTS3}, {"load_vp4", CMD_LOAD_VANISHING_POINTS4},
    {"load_vp5", CMD_LOAD_VANISHING_POINTS5}, {"load_vp6", CMD_LOAD_VANISHING_POINTS6},
    {"save_vp1", CMD_SAVE_VANISHING_POINTS1}, {"save_vp2", CMD_SAVE_VANISHING_POINTS2},
    {"save_vp3", CMD_SAVE_VANISHING_POINTS3}, {"save_vp4", CMD_SAVE_VANISHING_POINTS4},
    {"save_vp5", CMD_SAVE_VANISHING_POINTS5}, {"save_vp6", CMD_SAVE_VANISHING_POINTS6},
    {"brush_tool", CMD_BRUSH_TOOL}, {"erase_tool", CMD_ERASER_TOOL},
    {"select_brush_tool", CMD_SELECT_BRUSH_TOOL}, {"select_erase_tool", CMD_SELECT_ERASER_TOOL},
    {"spuit_tool", CMD_SPUIT_TOOL}, {"bucket_tool", CMD_BUCKET_TOOL},
    {"magic_wand_tool", CMD_MAGIC_WAND_TOOL}, {"lasso_tool", CMD_LASSO_TOOL},
    {"lasso_fill_tool", CMD_LASSO_FILL_TOOL}, {"shape_tool", CMD_SHAPE_TOOL},
    {"grad_tool", CMD_GRADATION_TOOL}, {"hand_tool", CMD_HAND_TOOL}, {"zoom_tool", CMD_ZOOM_TOOL},
    {"rotate_tool", CMD_ROTATE_TOOL}, {"move_tool", CMD_MOVE_TOOL}, {"brush_freehand", CMD_BRUSH_FREEHAND},
    {"brush_line", CMD_BRUSH_LINE}, {"brush_curve", CMD_BRUSH_CURVE}, {"brush_circle", CMD_BRUSH_ELLIPSE},
    {"brush_rect", CMD_BRUSH_RECTANGLE}, {"save_layout1", CMD_SAVE_LAYOUT1},
    {"save_layout2", CMD_SAVE_LAYOUT2}, {"save_layout3", CMD_SAVE_LAYOUT3},
    {"save_layout4", CMD_SAVE_LAYOUT4}, {"load_layout1", CMD_LOAD_LAYOUT1},
    {"load_layout2", CMD_LOAD_LAYOUT2}, {"load_layout3", CMD_LOAD_LAYOUT3},
    {"load_layotu4", CMD_LOAD_LAYOUT4},
};
// clang-format on

TEST(PanelCommandNames, EveryNameGivesItsCommandAndNothingElseGivesOne)
{
    // Pins the table's length, so a row dropped by accident stops the test at once. Adding a name
    // means raising this count, and the count of distinct ids below too if the new name brings a
    // new command.
    ASSERT_EQ(sizeof k_names / sizeof k_names[0], 125u);
    // A set keeps an id once however often it is inserted, so its final size shows how many rows
    // share a command: 125 rows with one shared id leave 124. Two constants that came to hold the
    // same number would lower it further.
    std::set<int> ids;
    for (const NameCase& c : k_names) {
        EXPECT_EQ(command_id_of_name(c.name), c.id) << c.name;
        ids.insert(c.id);
    }
    // Two spellings share select_layer_alpha; every other name has its own command.
    EXPECT_EQ(ids.size(), 124u);
    EXPECT_EQ(command_id_of_name("select_layer_alphs"), command_id_of_name("select_layer_alpha"));
    EXPECT_EQ(command_id_of_name("transform"), 0x8320);
    EXPECT_EQ(command_id_of_name("clear_layer_all"), 0x850B);
    // Near misses, each expected to give 0, the answer for no command. The match is exact: a
    // capital letter, a trailing space or an added underscore is enough to fail. The correctly
    // spelt "load_layout4" fails as well, because the accepted name is "load_layotu4". "brush" is
    // a word of the panel language that takes a file, not a command name.
    for (const char* other : {"load_layout4", "", "Undo", "undo ", "zoom_in", "brush", "snapshot_canvas"})
        EXPECT_EQ(command_id_of_name(other), 0) << other;
}

using PanelCommands = HtmlPanelTest;

// Runs one table of texts through resolve_page_path, with a loaded page and with a null view. The
// page lies directly in the panel folder, so both kinds of row expect the same prefix for a
// relative text.
TEST_F(PanelCommands, PathsAreTakenBesideThePageUnlessAbsolute)
{
    write_page("p_1.html", "p");
    HtmlView view(ui_folder() + "/p_1.html", nullptr);
    Loads loads(&view);
    ASSERT_TRUE(loads.wait());
    // Keeps its closing slash: the expected paths are built by plain joining, and the last check
    // wants html_panel_folder() to end in that slash too.
    const QString beside = ui_folder() + "/";
    struct Case {
        QWebView* view;
        QString text;
        QString path;
    };
    // A relative text is joined to the folder, so "sub/pen.cfg" gives the panel folder's path plus
    // "/sub/pen.cfg". A leading slash or a drive letter leaves the text unchanged. The test
    // creates none of these files, so resolving a path does not depend on the file being there.
    const Case cases[] = {
        {&view, "pen.cfg", beside + "pen.cfg"},
        {&view, "sub/pen.cfg", beside + "sub/pen.cfg"},
        {&view, "/b/pen.cfg", "/b/pen.cfg"},
        {&view, "C:/b/pen.cfg", "C:/b/pen.cfg"},
        // Without a page the panel folder stands in.
        {nullptr, "pen.cfg", beside + "pen.cfg"},
        {nullptr, "/b/pen.cfg", "/b/pen.cfg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_page_path(c.view, c.text), c.path) << c.text.toStdString();
    EXPECT_EQ(html_panel_folder(), beside);
}

// The steps build on each other through the one brush: the 77 read from the first file is the mark
// that later steps expect to find kept or lost.
TEST_F(PanelCommands, BrushFilesComeFromThePageFolderOnlyAndMissingOnesReadEmpty)
{
    // By absolute path inside the panel folder, as beside the page.
    const QString inside = ui_folder() + "/pen2.cfg";
    // The file sets b.n2, which is read back as brush parameter 2.
    write(inside, "b.n2=77");
    exec_panel_command(nullptr, "brush " + inside);
    EXPECT_EQ(brush_param(2), 77.0);
    // Anywhere else, however it is named, the file is not read.
    const QString program = QString::fromStdString(folder.dir.path());
    // A value other than 77, so that reading this file by any route would show in parameter 2.
    write(program + "/outside.cfg", "b.n2=11");
    // The link itself lies in the panel folder and only its target is outside, so judging by the
    // link's own path would let it through. It must exist for the loop to mean anything: a missing
    // file resets the brush instead of leaving it alone.
    ASSERT_TRUE(QFile::link(program + "/outside.cfg", ui_folder() + "/link.cfg"));
    // The same outside file named by absolute path, by climbing with ".." and through the link. A
    // refused file leaves the brush as it was, so parameter 2 stays at 77 after each.
    for (const QString& name : {program + "/outside.cfg", QString("../outside.cfg"), QString("link.cfg")}) {
        exec_panel_command(nullptr, "brush " + name);
        EXPECT_EQ(brush_param(2), 77.0) << name.toStdString();
    }
    // A file that is not there reads as an empty text: the brush takes its start values.
    mgr.set_param(&brush, 3, 90);
    exec_panel_command(nullptr, "brush missing.cfg");
    // Both parameters hold values set by this test, 90 and 77, and both must change. The start
    // values are not written out here; the checks only need them to differ from those two.
    EXPECT_NE(brush_param(3), 90.0);
    EXPECT_NE(brush_param(2), 77.0);
    EXPECT_TRUE(messages.empty());
}

// The application's dispatcher behind the command seam and a block of recording handlers,
// writing to one log.
class DispatchedPanelCommands : public HtmlPanelTest {
protected:
    // Passes the seam's calls on to the real dispatcher, so that a panel command meets the same
    // enable rules as any other dispatched command.
    class Host : public c_command_host {
    public:
        void exec_command(int id) override { dispatch_command(id); }
        bool is_command_enabled(int id) override { return command_enabled(id); }
    };
    // Stands in for the view commands' block: it runs nothing, but logs each id it is asked to
    // run. A fresh block has an empty enabled set and therefore refuses every id.
    class Block : public c_command_block {
    public:
        explicit Block(std::vector<std::string>& l) : log(l) {}
        void exec(int id) override { log.push_back("run " + std::to_string(id)); }
        bool is_enabled(int id) override { return enabled.count(id) != 0; }
        // A reference, not a copy: the vector must outlive the block.
        std::vector<std::string>& log;
        std::set<int> enabled;
    };

    void SetUp() override
    {
        // Starts from the table already installed and replaces the command host alone, so the
        // other seams stay as they were.
        c_seams s = seams();
        s.command_host = &host;
        install_seams(s);
        set_command_block(CMD_BLOCK_VIEW, &views);
    }
    // Runs before the fixture's members are destroyed, so the dispatcher never keeps a pointer to
    // a dead block.
    void TearDown() override
    {
        set_command_block(CMD_BLOCK_VIEW, nullptr);
    }

    // Declared first, so it is constructed before SetUp changes the seams and destroyed after the
    // host, the log and the block.
    c_seam_guard guard;
    Host host;
    // Must stay above views, which binds to it on construction.
    std::vector<std::string> log;
    Block views{log};
};

TEST_F(DispatchedPanelCommands, ADisabledCommandDoesNothingAndAnEnabledOneRuns)
{
    // Zooming in is the one enabled id; zooming out is missing from the set and is refused.
    views.enabled = {CMD_ZOOM_IN};
    // A block's disabled command, and a command object that wants a picture.
    exec_panel_command(nullptr, "zoomout");
    exec_panel_command(nullptr, "new_layer");
    EXPECT_TRUE(log.empty());
    exec_panel_command(nullptr, "zoomin");
    const std::string zoom = std::to_string(CMD_ZOOM_IN);
    // Compares the whole log, so a second run or a late line from the earlier commands would fail
    // too.
    EXPECT_EQ(log, (std::vector<std::string>{"run " + zoom}));
}

} // namespace
