// The command dispatcher: blocks, enable rules, brackets, the plug-in notification, sounds and
// the one error report, with recording handlers installed for the blocks.
#include "app/app_install.h"
#include "app/commands.h"
#include "app/registered_commands.h"
#include "seams/app/command_ids.h"
#include "document/command_handler.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "platform/mmsystem.h"
#include "raster/layer.h"
#include "scripting/plugin.h"
#include "tests/scripting/plugin_test_util.h"
#include "tests/support/app_pools.h"
#include "view/canvas_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace paint;

namespace {

// Runs and enables every id of its block, recording the id and the picture's current command
// at the time it runs.
class RecordingBlock : public c_command_block {
public:
    explicit RecordingBlock(Pic* p) : pic(p) {}
    void exec(int id) override
    {
        runs.push_back(id);
        commands_seen.push_back(pic ? pic->command_id : -1);
        if (throws)
            throw "error";
    }
    bool is_enabled(int) override { return enabled; }

    Pic* pic;
    bool enabled = true;
    bool throws = false;
    std::vector<int> runs;
    std::vector<int> commands_seen;
};

// Left pending on the picture: any command bracket that opens hands it its id.
class PendingHandler : public c_command_handler {
public:
    void execute(int id, c_command_handler*) override { opened.push_back(id); }
    std::vector<int> opened;
};

const int k_blocks[] = {CMD_BLOCK_FILE,  CMD_BLOCK_EDIT, CMD_BLOCK_IMAGE,   CMD_BLOCK_LAYER,
                        CMD_BLOCK_SELECT, CMD_BLOCK_PATH, CMD_BLOCK_BRUSH_PRESET, CMD_BLOCK_VIEW,
                        CMD_BLOCK_TOOL,  CMD_BLOCK_WINDOW, CMD_BLOCK_SOUND, CMD_BLOCK_SETTING,
                        CMD_BLOCK_SCRIPT};

class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        pic.reset(new Pic(&seams.tiles, 64, 64));
        Layer* layer = pic->new_layer(0);
        pic->set_current_layer(layer);
        seams.active = pic.get();
        seams.on_message = [this](const std::string&, const std::string& text, int flags) {
            messages.push_back(text);
            message_flags.push_back(flags);
            return 1;
        };
        for (int b : k_blocks) {
            blocks.emplace_back(new RecordingBlock(pic.get()));
            set_command_block(b, blocks.back().get());
        }
        // The test plug-in answers true: the command runs all the same.
        setenv("QV_PLUGIN_CMD_ANSWER", "1", 1);
        plugins.reset(new c_plugin_mgr(plugin_dir.program()));
        clear_plugin();
        saved_wav_dir = prm::wav_dir;
        prm::wav_dir = "wav";
        seams.app_dir_override = "\\qv";
        platform::set_sound_sink([this](const std::string& file) { sounds.push_back(file); });
    }
    void TearDown() override
    {
        for (int b : k_blocks)
            set_command_block(b, nullptr);
        plugins.reset();
        unsetenv("QV_PLUGIN_CMD_ANSWER");
        platform::set_sound_sink(nullptr);
        prm::wav_dir = saved_wav_dir;
        pic->command_handler = nullptr;
    }
    RecordingBlock& block(int high_byte)
    {
        for (std::size_t i = 0; i < sizeof k_blocks / sizeof k_blocks[0]; ++i)
            if (k_blocks[i] == high_byte)
                return *blocks[i];
        throw "no block";
    }
    int total_runs() const
    {
        int n = 0;
        for (const auto& b : blocks)
            n += static_cast<int>(b->runs.size());
        return n;
    }

    qvtest::AppFixture seams;
    std::unique_ptr<Pic> pic;
    std::vector<std::unique_ptr<RecordingBlock>> blocks;
    // The test plug-in of the program folder hears the commands; plugin() gives the ids it
    // heard (id - 0x8000) since clear_plugin().
    qvtest::plugin_folder plugin_dir{QV_TEST_PLUGIN};
    qvtest::plugin_log plugin_log{QV_TEST_PLUGIN};
    std::unique_ptr<c_plugin_mgr> plugins;
    std::size_t plugin_seen = 0;
    void clear_plugin() { plugin_seen = plugin_log.lines_of("on_cmd_exec").size(); }
    std::vector<int> plugin() const
    {
        std::vector<int> ids;
        const std::vector<std::string> heard = plugin_log.lines_of("on_cmd_exec");
        for (std::size_t i = plugin_seen; i < heard.size(); ++i)
            ids.push_back(static_cast<int>(std::stoul(heard[i].substr(std::string("on_cmd_exec ").size()), nullptr, 16)));
        return ids;
    }
    // The sound files asked for, and the one of a sound name.
    std::vector<std::string> sounds;
    static std::vector<std::string> sound(const char* name) { return {std::string("/qv/wav/") + name + ".wav"}; }
    std::string saved_wav_dir;
    std::vector<std::string> messages;
    std::vector<int> message_flags;
};

TEST_F(Dispatcher, IdZeroOnlyNotifiesThePlugIn)
{
    PendingHandler pending;
    pic->command_handler = &pending;
    EXPECT_TRUE(command_enabled(0));
    dispatch_command(0);
    EXPECT_EQ(plugin(), std::vector<int>{-32768});
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(total_runs(), 0);
    EXPECT_TRUE(pending.opened.empty());
}

TEST_F(Dispatcher, RoutesByBlockWithTheBracketOfItsId)
{
    struct Case {
        int id;
        int block;
        bool bracket;
        const char* sound;
    };
    const Case cases[] = {
        {33290, CMD_BLOCK_FILE, true, nullptr},     {33600, CMD_BLOCK_EDIT, true, nullptr},
        {33800, CMD_BLOCK_IMAGE, true, nullptr},    {33793, CMD_BLOCK_IMAGE, true, "canvas_size"},
        {34067, CMD_BLOCK_LAYER, true, "new_1bit_layer"},
        {34324, CMD_BLOCK_SELECT, true, nullptr},   {34561, CMD_BLOCK_PATH, true, nullptr},
        {35073, CMD_BLOCK_BRUSH_PRESET, true, nullptr}, {35617, CMD_BLOCK_VIEW, false, "vreverse"},
        {35841, CMD_BLOCK_TOOL, true, "brush_tool"}, {36097, CMD_BLOCK_WINDOW, false, nullptr},
        {36353, CMD_BLOCK_SOUND, true, nullptr},    {36368, CMD_BLOCK_SOUND, true, "version"},
        {36865, CMD_BLOCK_SETTING, false, nullptr}, {36898, CMD_BLOCK_SETTING, false, "spuit_screen"},
        {36960, CMD_BLOCK_SETTING, true, nullptr},  {37121, CMD_BLOCK_SCRIPT, true, nullptr},
        // No block: the settings handler, inside a bracket.
        {0x82FF, CMD_BLOCK_SETTING, true, nullptr}, {0x9900, CMD_BLOCK_SETTING, true, nullptr},
    };
    for (const Case& c : cases) {
        RecordingBlock& b = block(c.block);
        b.runs.clear();
        b.commands_seen.clear();
        sounds.clear();
        clear_plugin();
        EXPECT_EQ(command_opens_bracket(c.id), c.bracket) << c.id;
        dispatch_command(c.id);
        ASSERT_EQ(b.runs, std::vector<int>{c.id}) << c.id;
        EXPECT_EQ(b.commands_seen[0], c.bracket ? c.id : 0) << c.id;
        EXPECT_EQ(pic->command_id, 0) << c.id;
        EXPECT_EQ(sounds, c.sound ? sound(c.sound) : std::vector<std::string>{}) << c.id;
        EXPECT_EQ(plugin(), std::vector<int>{c.id - 0x8000}) << c.id;
    }
    // The reserved 0x9B block runs nothing but is enabled; so are the plug-in's 0xA0 ids.
    const int before = total_runs();
    dispatch_command(0x9B01);
    EXPECT_EQ(total_runs(), before);
    EXPECT_TRUE(command_enabled(0x9B01));
    EXPECT_TRUE(command_enabled(0xA001));
}

TEST_F(Dispatcher, BracketsOnlyOutsideTheViewWindowAndSettingsBlocks)
{
    for (int id = 0x9000; id <= 0x90FE; ++id)
        EXPECT_EQ(command_opens_bracket(id), id == 36960) << id;
    for (int id : {0x8B00, 0x8B21, 0x8BFE, 0x8D00, 0x8D42, 0x8DFE})
        EXPECT_FALSE(command_opens_bracket(id)) << id;
    for (int id : {0x82FF, 0x8BFF, 0x8DFF, 0x90FF, 0x8201, 0x1234})
        EXPECT_TRUE(command_opens_bracket(id)) << id;
    EXPECT_TRUE(is_view_command(0x8B00));
    EXPECT_FALSE(is_view_command(0x8BFF));
    EXPECT_TRUE(is_window_command(0x8DFE));
    EXPECT_TRUE(is_setting_command(0x9001));
    EXPECT_FALSE(is_setting_command(0x90FF));
}

TEST_F(Dispatcher, DisabledCommandsDoNothing)
{
    // 0x82FF belongs to no block; without a settings handler it is disabled.
    set_command_block(CMD_BLOCK_SETTING, nullptr);
    EXPECT_FALSE(command_enabled(0x82FF));
    EXPECT_TRUE(command_enabled(0x8201)); // the file block's handler answers its own ids
    block(CMD_BLOCK_EDIT).enabled = false;
    dispatch_command(33600);
    dispatch_command(0x82FF);
    EXPECT_EQ(total_runs(), 0);
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(plugin().empty());
    // A block without a handler is disabled.
    set_command_block(CMD_BLOCK_PATH, nullptr);
    EXPECT_FALSE(command_enabled(34561));
}

TEST_F(Dispatcher, RegisteredCommandsAnswerForThemselvesWithoutABracket)
{
    ASSERT_NE(find_command(34305), nullptr);
    EXPECT_EQ(find_command(34305)->name(), "select all");
    EXPECT_EQ(find_command(34305), find_command(34305));
    EXPECT_EQ(find_command(34306)->name(), "deselect");
    EXPECT_EQ(find_command(33290), nullptr);
    PendingHandler pending;
    pic->command_handler = &pending;

    // Deselect without a selection is disabled: no sound, no plug-in, nothing runs.
    ASSERT_FALSE(pic->has_selection);
    EXPECT_FALSE(command_enabled(34306));
    dispatch_command(34306);
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(plugin().empty());

    dispatch_command(34305);
    EXPECT_TRUE(pic->has_selection);
    EXPECT_EQ(sounds, sound("select_all"));
    EXPECT_EQ(plugin(), std::vector<int>{34305 - 0x8000});
    EXPECT_TRUE(pending.opened.empty());
    EXPECT_EQ(total_runs(), 0);
    EXPECT_TRUE(command_enabled(34306));
    dispatch_command(34306);
    EXPECT_FALSE(pic->has_selection);

    // Without a picture the picture commands are disabled.
    seams.active = nullptr;
    for (int id : {33537, 33538, 34049, 34105, 34305, 34306, 34307, 34352, 34353})
        EXPECT_FALSE(command_enabled(id)) << id;
    EXPECT_TRUE(command_enabled(34323));
}

// The command objects and the object names of the command ids' table name the same commands.
TEST(RegisteredCommands, EveryObjectHasItsNameInTheCommandTableAndEveryNameItsObject)
{
    for (int id = 0; id <= 0xFFFF; ++id) {
        const command_row* row = find_command_row(id);
        const char* object = row ? row->object : nullptr;
        Command* command = find_command(id);
        ASSERT_EQ(command != nullptr, object != nullptr) << id;
        if (command) {
            EXPECT_EQ(command->name(), object) << id;
        }
    }
}

TEST_F(Dispatcher, VectorEditLayersAllowOnlyTheirCommands)
{
    for (int id : {33537, 33538, 35841, 36881, 36882, 36954, 36001, 36004, 34048, 34067, 34302, 33280, 36096,
                   36352, 35584, 35616, 35618})
        EXPECT_TRUE(allowed_on_vector_layer(id)) << id;
    for (int id : {33572, 34324, 35617, 33546, 34305, 36864, 35840, 0x85FF})
        EXPECT_FALSE(allowed_on_vector_layer(id)) << id;

    pic->get_current_layer()->vector_restricted = 1;
    EXPECT_TRUE(command_enabled(34067));
    EXPECT_FALSE(command_enabled(33572));
    EXPECT_FALSE(command_enabled(34324));
    EXPECT_FALSE(command_enabled(35617));
    // Registered commands keep their own rules.
    EXPECT_TRUE(command_enabled(34305));
    dispatch_command(33572);
    EXPECT_TRUE(block(CMD_BLOCK_EDIT).runs.empty());
    // A layer that only carries the vector flag is not restricted.
    pic->get_current_layer()->vector_restricted = 0;
    pic->get_current_layer()->vector = 1;
    EXPECT_TRUE(command_enabled(33572));
}

TEST_F(Dispatcher, TheTransformCommitsAFloatingObjectFirst)
{
    pic->select_all();
    pic->float_selection();
    ASSERT_NE(pic->floating, nullptr);
    dispatch_command(33539); // another edit command leaves it floating
    EXPECT_NE(pic->floating, nullptr);
    dispatch_command(33572);
    EXPECT_EQ(pic->floating, nullptr);
    EXPECT_EQ(block(CMD_BLOCK_EDIT).runs, (std::vector<int>{33539, 33572}));
}

TEST_F(Dispatcher, AnExceptionGivesOneReportAndClosesTheBracket)
{
    block(CMD_BLOCK_IMAGE).throws = true;
    dispatch_command(33800);
    EXPECT_EQ(messages, std::vector<std::string>{"Unknown Error"});
    EXPECT_EQ(message_flags, std::vector<int>{0});
    EXPECT_EQ(block(CMD_BLOCK_IMAGE).commands_seen, std::vector<int>{33800});
    EXPECT_EQ(pic->command_id, 0);

    // An enable function that throws is reported the same way by exec, and reaches a caller
    // of the enable query.
    class Throwing : public c_command_block {
        void exec(int) override {}
        bool is_enabled(int) override { throw "error"; }
    } throwing;
    set_command_block(CMD_BLOCK_TOOL, &throwing);
    messages.clear();
    dispatch_command(35841);
    EXPECT_EQ(messages, std::vector<std::string>{"Unknown Error"});
    EXPECT_THROW(command_enabled(35841), const char*);
}

} // namespace

namespace {

// Records the view commands that reach it.
class RecordingCanvasView : public paint::CanvasView {
public:
    RecordingCanvasView() : CanvasView(nullptr, nullptr, nullptr) {}
    void view_command(int id) override { ran.push_back(id); }
    std::vector<int> ran;
};

TEST(ViewCommandBlock, TheDispatcherHandsViewCommandsToTheActiveCanvasView)
{
    qvtest::AppSeams seams;
    c_seams table = paint::seams();
    table.canvas = &canvas_view_services();
    install_seams(table);
    RecordingCanvasView view;
    c_command_block* before = command_block(CMD_BLOCK_VIEW);
    install_view_command_block();

    // Without an active canvas view nothing runs and only the vanishing points are enabled.
    EXPECT_FALSE(command_enabled(35616));
    EXPECT_TRUE(command_enabled(35697));
    dispatch_command(35616);
    seams.view = &view;
    EXPECT_TRUE(command_enabled(35616));
    EXPECT_FALSE(command_enabled(35620)); // the rulers: no active picture
    dispatch_command(35616);
    dispatch_command(35620);
    dispatch_command(35697);
    EXPECT_EQ(view.ran, (std::vector<int>{35616, 35697}));
    set_command_block(CMD_BLOCK_VIEW, before);
}

} // namespace
