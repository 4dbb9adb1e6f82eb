// The tool, help and sound, and brush preset blocks through command_enabled and
// dispatch_command, and the command sounds the dispatcher asks the platform's sound sink for.
#include "app/brush_text.h"
#include "app/command_blocks.h"
#include "app/command_sounds.h"
#include "app/commands.h"
#include "app/tool_commands.h"
#include "brush/brush_mgr.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "platform/mmsystem.h"
#include "raster/layer.h"
#include "tests/brush/brush_test_util.h"
#include "tests/support/app_pools.h"
#include "tools/tool_data.h"
#include "view/canvas_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace paint;

namespace {

// Checks commands by id: which are enabled, what running them changes, and which sound file they
// ask for. The fixture swaps in recorders, so a dispatched id shows up as an entry in
// seams.tools_set or sounds, or as a change to prm::wav_dir or the current brush's text. A command
// passes the enable check first, then asks for its sound, then runs its handler, and the tests pin
// that order. Handler slots, the sound sink and prm::wav_dir outlive a single test, so the fixture
// saves or resets them; the slots listed here are the ones it restores.
const int k_blocks[] = {CMD_BLOCK_TOOL, CMD_BLOCK_SOUND, CMD_BLOCK_BRUSH_PRESET, CMD_BLOCK_LAYER, CMD_BLOCK_EDIT};

// The block handlers installed, a picture with one layer active, the sound folder "wav" under
// the program folder "\qv" and a sink that records the files asked for; everything found is
// put back at the end.
struct ToolBlock : ::testing::Test {
    ToolBlock()
    {
        // The handlers are read before install_command_blocks replaces them, in the order of
        // k_blocks, because the destructor pairs the two lists by index.
        for (int b : k_blocks)
            saved_blocks.push_back(command_block(b));
        install_command_blocks();
        saved_wav_dir = prm::wav_dir;
        prm::wav_dir = "wav";
        seams.app_dir_override = "\\qv";
        // The sink captures this fixture, so it must be removed before the fixture goes; the
        // destructor does that first.
        platform::set_sound_sink([this](const std::string& file) { sounds.push_back(file); });
        pic.reset(new Pic(&seams.tiles, 64, 64));
        pic->set_current_layer(pic->new_layer(0));
        // Setup leaves no history behind, so a test starts with nothing to undo or redo and has to
        // make its own step.
        pic->clear_undo();
        seams.active = pic.get();
    }
    ~ToolBlock() override
    {
        platform::set_sound_sink(nullptr);
        prm::wav_dir = saved_wav_dir;
        // The shared pointer is cleared before the view it points to is destroyed, so nothing
        // reached through seams sees a dead view.
        seams.view = nullptr;
        view.reset();
        for (std::size_t i = 0; i < saved_blocks.size(); ++i)
            set_command_block(k_blocks[i], saved_blocks[i]);
    }
    // Simulates the left button held on the active canvas view, which is the state the enable
    // rules look at. The view is made on the first call and then kept, so after drag(false) there
    // is still an active view, only with its button up.
    void drag(bool down)
    {
        if (!view) {
            view.reset(new CanvasView(nullptr, nullptr, pic.get()));
            seams.view = view.get();
        }
        view->left_is_down = down ? 1 : 0;
    }
    // The expected path uses forward slashes although the program folder is set as "\qv":
    // file("wav", "undo") gives "/qv/wav/undo.wav".
    static std::string file(const std::string& folder, const char* name) { return "/qv/" + folder + "/" + name + ".wav"; }

    // Declared first and so destroyed last: the picture is built on seams.tiles, and the view on
    // the picture, so each must go before what it uses.
    qvtest::AppFixture seams;
    std::vector<c_command_block*> saved_blocks;
    std::string saved_wav_dir;
    std::vector<std::string> sounds;
    std::unique_ptr<Pic> pic;
    std::unique_ptr<CanvasView> view;
};

TEST_F(ToolBlock, ToolIdsSelectTheirToolsAndModeIdsSetTheBrushMode)
{
    const std::pair<int, int> tools[] = {
        {35841, 2},  {35842, 3},  {35843, 5},  {35844, 6},  {35856, 11}, {35872, 8},
        {35873, 7},  {35874, 13}, {35875, 15}, {35876, 17}, {35877, 33}, {35888, 1},
        {35889, 9},  {35890, 10}, {35904, 4},  {35920, 12}, {35921, 16}, {35936, 29},
    };
    // The mode ids are checked through this object, so it has to exist before they are dispatched.
    c_tool_data tool_state;
    for (const auto& t : tools) {
        // Cleared for each id, so the comparison proves that exactly one tool was set, not merely
        // that the right one was among them.
        seams.tools_set.clear();
        ASSERT_TRUE(command_enabled(t.first)) << t.first;
        dispatch_command(t.first);
        EXPECT_EQ(seams.tools_set, std::vector<int>{t.second}) << t.first;
    }
    seams.tools_set.clear();
    // Counting down makes each step a real change and ends at mode 1, the value the ids that
    // select nothing must leave in place.
    for (int mode = 6; mode >= 1; --mode) {
        dispatch_command(36000 + mode);
        EXPECT_EQ(tool_state.brush_mode(), mode);
    }
    // Ids of the block that select nothing: enabled, no tool, the mode unchanged.
    for (int id : {35840, 35845, 36000, 36007, 36094})
        dispatch_command(id);
    EXPECT_TRUE(seams.tools_set.empty());
    EXPECT_EQ(tool_state.brush_mode(), 1);

    for (int id : {35840, 35841, 35936, 36001, 36006, 36094}) {
        EXPECT_TRUE(command_enabled(id)) << id;
        drag(true);
        EXPECT_FALSE(command_enabled(id)) << id << " while dragging";
        // Dispatched although disabled: 35841 and 35936 would each add an entry to tools_set if
        // the dispatcher skipped the enable check.
        dispatch_command(id);
        drag(false);
    }
    EXPECT_TRUE(seams.tools_set.empty()) << "nothing runs while dragging";
    EXPECT_FALSE(command_enabled(0x8CFF)) << "of no block";
}

TEST_F(ToolBlock, TheSoundSwitchAndTheHelpIds)
{
    struct row {
        int id;
        bool idle, dragging;
    };
    // The version id 36368 is refused during a drag, the other three enabled ids are not, and the
    // last two are disabled either way.
    const row rows[] = {{36368, true, false}, {36369, true, true}, {36373, true, true},
                        {36374, true, true},  {36370, false, false}, {36352, false, false}};
    for (const row& r : rows) {
        EXPECT_EQ(command_enabled(r.id), r.idle) << r.id;
        drag(true);
        EXPECT_EQ(command_enabled(r.id), r.dragging) << r.id << " while dragging";
        drag(false);
    }

    // An empty folder means sound is off. 36374 turns it on by setting "wav", and 36373 turns it
    // off by emptying the folder again.
    prm::wav_dir = "";
    dispatch_command(36374);
    EXPECT_EQ(prm::wav_dir, "wav");
    EXPECT_TRUE(sounds.empty()) << "the switch has no sound of its own";
    // Adding a layer records the step that enables undo (33537); running that undo is in turn what
    // enables redo (33538) further down.
    pic->new_layer(1);
    ASSERT_TRUE(command_enabled(33537));
    dispatch_command(33537);
    EXPECT_EQ(sounds, std::vector<std::string>{file("wav", "undo")});

    sounds.clear();
    dispatch_command(36373);
    EXPECT_EQ(prm::wav_dir, "");
    ASSERT_TRUE(command_enabled(33538));
    dispatch_command(33538);
    // With the folder empty, neither the redo nor the version id reaches the sink, though both
    // commands are enabled.
    dispatch_command(36368);
    EXPECT_TRUE(sounds.empty());

    prm::wav_dir = "wav";
    dispatch_command(36368);
    EXPECT_EQ(sounds, std::vector<std::string>{file("wav", "version")}) << "the version id only sounds";
}

// The records of a brush text, "|" or line separated, as key -> value.
std::map<std::string, std::string> records(const std::string& text)
{
    std::map<std::string, std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, '|')) {
        std::istringstream lines(piece);
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty() && line.find('=') != std::string::npos)
                out[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    return out;
}

TEST_F(ToolBlock, ThePenPresetsApplyAndDifferOnlyInTheCorrection)
{
    qvtest::BrushFolder folder;
    folder.write_picture("brush_bitmap/円2.bmp");
    c_brush_mgr mgr;
    mgr.load_library();
    c_brush* brush = mgr.get_current_brush();
    ASSERT_NE(brush, nullptr);
    const std::string fresh = brush_params_text();

    ASSERT_TRUE(command_enabled(35073));
    EXPECT_TRUE(command_enabled(35074));
    EXPECT_TRUE(command_enabled(35200)) << "the whole block";
    drag(true);
    EXPECT_TRUE(command_enabled(35073)) << "also while dragging";
    drag(false);

    dispatch_command(35073);
    // Kept as a copy, because the second preset overwrites the same current brush and the two
    // texts are compared at the end.
    const std::string weak = brush_params_text();
    EXPECT_NE(weak, fresh);
    EXPECT_DOUBLE_EQ(brush->size, 4.06349684895228);
    // Parameter ids 16 and 45 are the numbers in the keys b.n16 and b.n45. The first preset sets
    // them to 3 and 2, the second to 8 and 7.
    EXPECT_EQ(mgr.get_int_param(brush, 16), 3);
    EXPECT_EQ(mgr.get_int_param(brush, 45), 2);
    dispatch_command(35073);
    EXPECT_EQ(brush_params_text(), weak) << "applying it again changes nothing";

    dispatch_command(35074);
    EXPECT_EQ(mgr.get_int_param(brush, 16), 8);
    EXPECT_EQ(mgr.get_int_param(brush, 45), 7);
    std::map<std::string, std::string> a = records(weak);
    std::map<std::string, std::string> b = records(brush_params_text());
    // Checked before the loop, because b[...] inserts missing keys. Equal sizes also rule out an
    // extra key in the second text, which a loop over the first alone would miss.
    ASSERT_EQ(a.size(), b.size());
    std::set<std::string> differing;
    for (const auto& r : a)
        if (b[r.first] != r.second)
            differing.insert(r.first);
    EXPECT_EQ(differing, (std::set<std::string>{"b.n16", "b.n45"}));
}

TEST(CommandSounds, TheTableNamesItsFiftySevenIdsAndEveryNameShipsAFile)
{
    const std::map<int, std::string> expected = {
        {33281, "new_image"}, {33285, "new_image2"}, {33282, "open_image"}, {33283, "save_image"},
        {33284, "save_image_as"}, {33288, "close"}, {33537, "undo"}, {33538, "redo"}, {33553, "copy"},
        {33574, "copy"}, {33554, "cut"}, {33555, "paste"}, {33573, "paste"}, {33556, "erase"},
        {33546, "fill"}, {33793, "canvas_size"}, {33794, "tone_curve"}, {33795, "tone_curve_hsv"},
        {34049, "new_layer"}, {34067, "new_1bit_layer"}, {34068, "new_8bit_layer"}, {34051, "delete_layer"},
        {34050, "duplicate_layer"}, {34071, "duplicate_folder"}, {34072, "duplicate_folder"},
        {34105, "new_folder"}, {34052, "merge_down_layer"}, {34130, "dry_layer"}, {34064, "extract_line"},
        {34104, "display_current_layer"}, {34305, "select_all"}, {34306, "deselect"},
        {34320, "select_modify_expand"}, {34321, "select_modify_contract"}, {35585, "new_view"},
        {35587, "new_tab"}, {35602, "zoomin"}, {35603, "zoomout"}, {35616, "hreverse"}, {35617, "vreverse"},
        {35624, "hreverse"}, {35625, "vreverse"}, {35841, "brush_tool"}, {35842, "erase_tool"},
        {35843, "sel_brush_tool"}, {35844, "sel_erase_tool"}, {35856, "spuit_tool"}, {35872, "bucket_tool"},
        {35874, "lasso_tool"}, {35876, "gradation_tool"}, {35877, "lasso_fill_tool"}, {35888, "hand_tool"},
        {35889, "zoom_tool"}, {35890, "rotate_tool"}, {35904, "move_tool"}, {36368, "version"},
        {36898, "spuit_screen"},
    };
    ASSERT_EQ(expected.size(), 57u);
    EXPECT_EQ(command_sound_count, 57);
    std::set<std::string> names;
    for (int i = 0; i < command_sound_count; ++i) {
        names.insert(command_sounds[i].name);
        // An id outside the expected map fails here; an expected id the table lacks fails in the
        // lookup loop below. The two checks together make the match exact.
        EXPECT_EQ(expected.count(command_sounds[i].id), 1u) << command_sounds[i].id;
    }
    // Five names serve two ids each (copy, paste, duplicate_folder, hreverse and vreverse), so 57
    // ids give 52 names.
    EXPECT_EQ(names.size(), 52u);
    for (const std::string& name : names)
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(QV_SOURCE_DIR) + "/resources/wav/" + name + ".wav"))
            << name;
    // Walks the ids from 0x8000 to 0x9BFF, so ids without a sound are also shown to return null.
    for (int id = 0x8000; id < 0x9C00; ++id) {
        auto it = expected.find(id);
        const char* name = command_sound_name(id);
        if (it == expected.end())
            EXPECT_EQ(name, nullptr) << id;
        else
            EXPECT_EQ(std::string(name ? name : "(none)"), it->second) << id;
    }
}

// A block whose handler throws for every id.
struct ThrowingBlock : c_command_block {
    // Throws a string literal, not a std::exception, which the dispatcher reports as "Unknown
    // Error". Every id is enabled, so the call does get as far as exec.
    void exec(int) override { throw "error"; }
    bool is_enabled(int) override { return true; }
};

TEST_F(ToolBlock, CommandsAskForTheirSoundBeforeTheyRunAndOnlyWhenEnabled)
{
    std::vector<std::string> messages;
    seams.on_message = [&](const std::string&, const std::string& text, int) {
        messages.push_back(text);
        return 1;
    };
    // Shared names, and a hand-set folder.
    command_sound(34071);
    command_sound(34072);
    prm::wav_dir = "snd";
    command_sound(33537);
    EXPECT_EQ(sounds, (std::vector<std::string>{file("wav", "duplicate_folder"), file("wav", "duplicate_folder"),
                                                file("snd", "undo")}));
    prm::wav_dir = "wav";

    // Ids without a sound: clearing the layer and the settings block but its screen eyedropper.
    sounds.clear();
    command_sound(34058);
    // 36898 is 0x9022, so the loop passes over it once and exactly one file is expected from the
    // whole range.
    for (int id = 0x9000; id <= 0x90FE; ++id)
        command_sound(id);
    EXPECT_EQ(sounds, std::vector<std::string>{file("wav", "spuit_screen")});

    // Disabled: redo with nothing to redo.
    sounds.clear();
    ASSERT_FALSE(command_enabled(33538));
    dispatch_command(33538);
    EXPECT_TRUE(sounds.empty());

    // A handler that throws: the sound was asked for first, and the error is reported once.
    ThrowingBlock throwing;
    // Replaces the tool handler for the rest of this test; the fixture's destructor puts the saved
    // one back.
    set_command_block(CMD_BLOCK_TOOL, &throwing);
    dispatch_command(35841);
    // The handler throws at once, so a recorded sound can only have been asked for before exec was
    // called.
    EXPECT_EQ(sounds, std::vector<std::string>{file("wav", "brush_tool")});
    EXPECT_EQ(messages, std::vector<std::string>{"Unknown Error"});
}

} // namespace
