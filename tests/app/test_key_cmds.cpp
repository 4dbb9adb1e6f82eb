// The key-binding tables with their file, the records keys fire, tool key commands and
// shortcuts, on a whole application object with the real tool state, colour model and brush
// library, a replaced clock and the platform's key-state table.
#include "app/app_install.h"
#include "app/app_object.h"
#include "app/brush_text.h"
#include "seams/app/app_commands.h"
#include "app/key_cmd.h"
#include "app/qv_application.h"
#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_records.h"
#include "document/picture.h"
#include "foundation/files.h"
#include "foundation/params.h"
#include "foundation/stream.h"
#include "platform/key_event.h"
#include "platform/keyboard.h"
#include "platform/mmsystem.h"
#include "platform/winuser.h"
#include "raster/layer.h"
#include "tests/app/app_test_util.h"
#include "seams/tools/tool_cursor.h"
#include "tools/tool_data.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/ui_mgr.h"
#include "color/color_mgr.h"
#include "view/c_view.h"
#include "view/canvas_view.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using paint::c_key_cmd2;
using paint::Rgb;
using qvtest::ProgramDir;
using qvtest::RecordingParts;

// Size of a version 2 file in which no record has text: a 4-byte version number and 5 tables of
// 256 records at 95 bytes each, 4 + 5 * 256 * 95 = 121604. Texts add their byte lengths on top, so
// the tests write sizes as this constant plus the text bytes.
constexpr int KEY_FILE_SIZE = 121604;

// Opening at the end makes the read position equal the size. A file that cannot be opened gives
// -1, which keeps a missing file apart from an empty one, whose size is 0.
long file_size(const std::string& system_path)
{
    std::ifstream in(system_path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : -1;
}

bool same_rgb(const Rgb& a, const Rgb& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Writes a key file of default records in the version's layout, with `change` applied to the
// record of each table and key code it likes.
void write_key_file(const std::string& path, int version,
                    const std::function<void(int table, int vk, c_key_cmd2&)>& change = {})
{
    c_write_stream s(path);
    stream_write_int(s, version);
    // Tables are written in the file's own order, which differs from the index order; a plain loop
    // from 0 to 4 would put records into the wrong tables on loading.
    for (int t : paint::k_key_cmd_file_order)
        for (int vk = 0; vk < paint::KEY_CMD_CODES; ++vk) {
            // A fresh record per key, so a change made for one key cannot carry over to the next.
            c_key_cmd2 r;
            if (change)
                change(t, vk, r);
            paint::write_key_cmd(version, s, r);
        }
    // Closed before the caller measures the file or starts an application that reads it.
    s.close();
}

// A canvas view that counts the tool actions it was asked to cancel.
class CountingCanvasView : public paint::CanvasView {
public:
    // The view is built without any of its three collaborators, which is enough because the tests
    // only reach finish_tool().
    CountingCanvasView() : CanvasView(nullptr, nullptr, nullptr) {}
    int finished = 0;

protected:
    // The base version is not called: cancelling a tool changes nothing but the counter.
    void finish_tool() override { ++finished; }
};

// The application with a recording dispatcher: the commands run are listed, and a tool key
// command selects its tool as the dispatcher's tool block does.
class KeyApp : public paint::c_paint_app {
public:
    using c_paint_app::c_paint_app;
    // The id is recorded before anything else, so the list holds the order of calls in both modes.
    // With dispatch off, 35841 selects tool 2, 35842 selects tool 3, and any other id is recorded
    // without an effect.
    void exec_command(int id) override
    {
        commands.push_back(id);
        if (dispatch) {
            c_paint_app::exec_command(id);
            return;
        }
        if (id == 35841)
            set_tool(2);
        if (id == 35842)
            set_tool(3);
    }
    // Handing out the counting view routes the application's request to cancel a tool into
    // canvas.finished, where the tests can read it.
    paint::CanvasView* active_canvas_view() override { return &canvas; }

    std::vector<int> commands;
    // The application's own dispatcher runs the commands.
    bool dispatch = false;
    CountingCanvasView canvas;
};

// Each test starts an application on its own program directory, moves the clock by adding to now,
// and feeds keys through down(), up() and tap(). The key-state table and paint::key_state are
// global, so they are cleared both before and after a test; otherwise a key left down by one test
// would choose the table in the next.
class KeyCmds : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        // The seams the program runs with: tool state and colour model answer for themselves.
        paint::install_app_seams();
        platform::clear_key_states();
        paint::key_state = paint::c_key_state();
        // The clock reads the fixture's now, so time stands still until a test adds to it and hold
        // times are exact.
        platform::set_time_source([this] { return now; });
        // Message boxes are answered with OK at once and their text is kept, so a load error can
        // be counted instead of stopping the run.
        platform::set_message_box_handler([this](const std::string& text, const std::string&, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        // The key file and its backup live in this directory, so it has to exist before a test
        // writes either of them.
        ASSERT_TRUE(create_directories(dir.program() + "\\config"));
    }
    void TearDown() override
    {
        // The application goes first, while the clock and the message handler still work, because
        // its shutdown writes the key file. The handlers capture this fixture and must be removed
        // before it is destroyed.
        app.reset();
        platform::set_message_box_handler({});
        platform::set_time_source({});
        platform::clear_key_states();
        paint::key_state = paint::c_key_state();
    }

    KeyApp& start()
    {
        // The new application is constructed before reset() deletes an old one. A test that
        // restarts must therefore call app.reset() first, or the new start would read the key file
        // before the old shutdown has written it.
        app.reset(new KeyApp(parts));
        return *app;
    }
    // The same file has two spellings: this one is the system path that file_size() can open, and
    // program_key_file() is the program's path with backslashes, used with its own file functions.
    std::string key_file() const { return dir.file("config/key2.dat"); }
    std::string backup_file() const { return dir.file("config/key2.dat.bak"); }
    std::string program_key_file() const { return dir.program() + "\\config\\key2.dat"; }

    void down(int vk)
    {
        // The table is updated before the handler runs, because the handler looks up held
        // modifiers there. up() likewise clears the key first, so the key is no longer down when
        // its release is handled.
        platform::set_key_down(vk, true);
        app->on_key_down(vk, 0);
    }
    void up(int vk)
    {
        platform::set_key_down(vk, false);
        app->on_key_up(vk, 0);
    }
    void tap(int vk)
    {
        down(vk);
        up(vk);
    }

    qvtest::AppTestSeams seams;
    ProgramDir dir{false};
    // Built from dir, so it must stay declared after it; members are initialised in declaration
    // order.
    RecordingParts parts{dir.program()};
    std::unique_ptr<KeyApp> app;
    std::vector<std::string> messages;
    DWORD now = 100000;
};

// ---- The file --------------------------------------------------------------------------------

TEST_F(KeyCmds, AFirstStartWritesTheDefaultsToTheBackupAndTheNextStartReadsThemBack)
{
    KeyApp& a = start();
    EXPECT_TRUE(messages.empty());
    for (int t = 0; t < paint::KEY_CMD_TABLES; ++t)
        for (int vk = 0; vk < paint::KEY_CMD_CODES; ++vk) {
            const c_key_cmd2* r = a.key_cmd(t, vk);
            ASSERT_NE(r, nullptr);
            EXPECT_FALSE(r->enabled);
            EXPECT_EQ(r->tool, 2);
        }
    // The default of reserved9 depends on the table and the key code together: it is 0 for 'T' in
    // table 0, but 1 for another key of that table and for 'T' in table 1.
    EXPECT_EQ(a.key_cmd(0, 'T')->reserved9, 0);
    EXPECT_EQ(a.key_cmd(0, 'A')->reserved9, 1);
    EXPECT_EQ(a.key_cmd(1, 'T')->reserved9, 1);
    // Valid tables are 0 to 4 and valid codes 0 to 255; one past either end gives null, so callers
    // have to check the result.
    EXPECT_EQ(a.key_cmd(5, 'A'), nullptr);
    EXPECT_EQ(a.key_cmd(0, 256), nullptr);
    // With no key file to read, the start writes the defaults to the backup only. The key file
    // itself first appears at the shutdown.
    EXPECT_EQ(file_size(backup_file()), KEY_FILE_SIZE);
    EXPECT_EQ(file_size(key_file()), -1);

    // Every field of a record survives the shutdown and the next start.
    c_key_cmd2* r = a.key_cmd(3, 200);
    // set_tool is left at 0 on purpose among the set flags, so a load that mixes up neighbouring
    // flags is noticed.
    r->enabled = r->temporary = r->set_layer = r->set_brush = 1;
    r->tool = 13;
    r->color = Rgb(1, 2, 3);
    r->second_color = Rgb(4, 5, 6);
    r->brush_text = "b.n2=33|b.n4=74";
    r->layer_name = "線画";
    r->reserved_text2 = "x";
    r->reserved_values2[1] = 2.5;
    r->reserved_int2 = -7;
    r->transparent = 1;
    app.reset();
    // Texts are stored as UTF-8 bytes: 15 for the brush text, 2 characters of 3 bytes each for the
    // layer name, and 1 for "x", which makes 121604 + 22 = 121626.
    EXPECT_EQ(file_size(key_file()), KEY_FILE_SIZE + 15 + 6 + 1);

    KeyApp& b = start();
    EXPECT_TRUE(messages.empty());
    const c_key_cmd2* back = b.key_cmd(3, 200);
    EXPECT_TRUE(back->enabled && back->temporary && back->set_layer && back->set_brush);
    EXPECT_FALSE(back->set_tool);
    EXPECT_EQ(back->tool, 13);
    EXPECT_TRUE(same_rgb(back->color, Rgb(1, 2, 3)));
    EXPECT_TRUE(same_rgb(back->second_color, Rgb(4, 5, 6)));
    EXPECT_EQ(back->brush_text, "b.n2=33|b.n4=74");
    EXPECT_EQ(back->layer_name, "線画");
    EXPECT_EQ(back->reserved_text2, "x");
    EXPECT_EQ(back->reserved_values2[1], 2.5);
    EXPECT_EQ(back->reserved_int2, -7);
    EXPECT_EQ(back->transparent, 1);
    // The backup follows every successful load.
    EXPECT_EQ(file_size(backup_file()), file_size(key_file()));
}

TEST_F(KeyCmds, AVersionOneFileIsReadWithShorterRecordsAndWrittenAsVersionTwo)
{
    // Table 2 comes second in the file; a flag byte other than 1 still reads as set.
    write_key_file(key_file(), 1, [](int t, int vk, c_key_cmd2& r) {
        if (t == 2 && vk == 'Q') {
            r.enabled = 7;
            r.tool = 5;
            r.layer_name = "下書き";
            r.transparent = 1; // not part of a version 1 record
        }
    });
    // A version 1 record is 94 bytes, one fewer than in version 2. The 9 is the layer name, 3
    // characters of 3 bytes each, so the file has 4 + 120320 + 9 = 120333 bytes.
    ASSERT_EQ(file_size(key_file()), 4 + 5 * 256 * 94 + 9);
    KeyApp& a = start();
    EXPECT_TRUE(messages.empty());
    const c_key_cmd2* r = a.key_cmd(2, 'Q');
    EXPECT_EQ(r->enabled, 1);
    EXPECT_EQ(r->tool, 5);
    EXPECT_EQ(r->layer_name, "下書き");
    // The 1 set above never reached the file, so the record keeps its default of 0.
    EXPECT_EQ(r->transparent, 0);
    // A reader that took the tables in index order would have put the second table of the file,
    // and with it this record, into table 1.
    EXPECT_FALSE(a.key_cmd(1, 'Q')->enabled);
    app.reset();

    // The shutdown converts the file: the leading number is now 2 and each record has grown by a
    // byte, while the 9 bytes of the layer name remain.
    c_read_stream in(program_key_file());
    EXPECT_EQ(stream_read_int(in), 2);
    EXPECT_EQ(in.size(), KEY_FILE_SIZE + 9);
}

// A damaged key file falls back to the backup, without a message.
TEST_F(KeyCmds, ADamagedFileFallsBackToTheBackup)
{
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
    };
    // The offset of the brush text's length in the first record.
    const std::size_t first_length = 4 + 10 + 32 + 2 + 16 + 4 + 6;
    // Stores the value low byte first, as the file does: 0x7FFFFFF0 becomes F0 FF FF 7F.
    auto set_int = [](std::string& bytes, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    // The cases cover a missing tail, a missing body and lengths that cannot be true. 0xFFFFFFFE
    // is -2 as a signed 32-bit number, and a length equal to the whole file size cannot fit behind
    // byte 78. Each must count as a failed load, not as a huge allocation or a read past the end.
    const Damage damages[] = {
        {"ends early", [](std::string& b) { b.resize(b.size() - 1); }},
        {"only the version", [](std::string& b) { b.resize(4); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"length near 2^31", [&](std::string& b) { set_int(b, first_length, 0x7FFFFFF0u); }},
        {"negative length", [&](std::string& b) { set_int(b, first_length, 0xFFFFFFFEu); }},
        {"length past the end", [&](std::string& b) { set_int(b, first_length, static_cast<std::uint32_t>(b.size())); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // The two files enable 'J' in different tables, which shows afterwards which one was used.
        // Both are written anew in each round, since the previous application replaced them.
        write_key_file(backup_file(), 2, [](int t, int vk, c_key_cmd2& r) { r.enabled = t == 4 && vk == 'J'; });
        write_key_file(key_file(), 2, [](int t, int vk, c_key_cmd2& r) { r.enabled = t == 0 && vk == 'J'; });
        std::string bytes = read_file_text(program_key_file());
        d.apply(bytes);
        write_file_text(program_key_file(), bytes);

        KeyApp& a = start();
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(a.key_cmd(4, 'J')->enabled);
        // When only the last byte is missing, table 0 has already been read from the damaged file.
        // The backup must overwrite those records too, not just fill in the rest.
        EXPECT_FALSE(a.key_cmd(0, 'J')->enabled);
        app.reset();
        // The shutdown repairs the file.
        EXPECT_EQ(file_size(key_file()), KEY_FILE_SIZE);
    }
}

TEST_F(KeyCmds, WhenFileAndBackupFailTheMessageIsShownOnceAndTheProgramGoesOn)
{
    // The length 5 is given explicitly because the bytes contain zeros; built from the literal
    // alone, the string would end after the first byte. The file holds a complete version number
    // and one byte of the first record.
    write_file_text(program_key_file(), std::string("\x02\x00\x00\x00\x01", 5));
    // Three bytes are too few even for the version number, so the backup fails as well.
    write_file_text(program_key_file() + ".bak", std::string("\x01\x00\x00", 3));
    KeyApp& a = start();
    EXPECT_EQ(messages, std::vector<std::string>{"confit\\key2.dat 読み込みエラー"});
    // The records as far as they were read: the first flag of the damaged file.
    EXPECT_TRUE(a.key_cmd(0, 0)->enabled);
    EXPECT_FALSE(a.key_cmd(0, 1)->enabled);
    messages.clear();

    // Without a backup the same.
    app.reset();
    // Damaged after the previous application is gone, because its shutdown writes the key file.
    write_file_text(program_key_file(), "\x02");
    delete_file(program_key_file() + ".bak");
    start();
    EXPECT_EQ(messages.size(), 1u);
}

// ---- Records ---------------------------------------------------------------------------------

TEST_F(KeyCmds, ATemporaryRecordLastsWhileItsKeyIsHeldAndADoubleTapKeepsIt)
{
    KeyApp& a = start();
    c_key_cmd2* r = a.key_cmd(0, 'A');
    r->enabled = r->temporary = r->set_tool = r->set_color = 1;
    r->tool = 2;
    r->color = Rgb(255, 0, 0);
    r->transparent = 1;
    const Rgb black(0, 0, 0);
    // Tool 11 and black differ from the record's tool 2 and red, so both taking the record's state
    // and giving it back are visible.
    a.set_tool(11);
    paint::set_color_rgb(black);

    down('A');
    EXPECT_EQ(paint::get_tool_data()->selected_tool(), 2);
    EXPECT_TRUE(same_rgb(get_select_color(), Rgb(255, 0, 0)));
    EXPECT_TRUE(paint::is_transparent_color());
    EXPECT_EQ(a.last_cursor_kind(), paint::tool_cursor(2));
    now += 250;
    up('A');
    EXPECT_EQ(paint::get_tool_data()->selected_tool(), 11);
    EXPECT_TRUE(same_rgb(get_select_color(), black));
    EXPECT_FALSE(paint::is_transparent_color());
    // The record takes the key completely: it changes tool and colour directly, and no command id
    // is dispatched for the press or the release.
    EXPECT_TRUE(a.commands.empty());

    // The second press comes 280 ms after the first: its release keeps the record's state.
    now += 30;
    down('A');
    // The length of the second hold does not matter. What makes the state stay is the short gap
    // between the two presses, at 100000 and 100280 on the test's clock.
    now += 1000;
    up('A');
    EXPECT_EQ(paint::get_tool_data()->selected_tool(), 2);
    EXPECT_TRUE(same_rgb(get_select_color(), Rgb(255, 0, 0)));

    // A record that is not temporary keeps its state at once.
    a.set_tool(11);
    r->temporary = 0;
    now += 1000;
    tap('A');
    EXPECT_EQ(paint::get_tool_data()->selected_tool(), 2);
}

TEST_F(KeyCmds, TheHeldModifiersChooseTheTable)
{
    KeyApp& a = start();
    // find_key_cmd() returns only enabled records, so 'A' is enabled in every table and the result
    // depends on the modifiers alone.
    for (int t = 0; t < paint::KEY_CMD_TABLES; ++t)
        a.key_cmd(t, 'A')->enabled = 1;
    struct Case {
        std::vector<int> held;
        int table;
    };
    // Ctrl wins over Shift and Alt, and Shift wins over Alt. Ctrl with Shift therefore gives table
    // 1, not a table of its own, and no combination listed leads to table 3.
    const Case cases[] = {
        {{}, 0},
        {{VK_SHIFT}, 2},
        {{VK_CONTROL}, 1},
        {{VK_CONTROL, VK_SHIFT}, 1},
        {{VK_MENU, VK_SHIFT}, 2},
        {{VK_MENU}, 4},
        {{VK_CONTROL, VK_MENU}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        for (int vk : c.held)
            down(vk);
        EXPECT_EQ(a.find_key_cmd('A'), a.key_cmd(c.table, 'A'));
        for (int vk : c.held)
            up(vk);
    }
    EXPECT_EQ(a.find_key_cmd(-1), nullptr);
    EXPECT_EQ(a.find_key_cmd(256), nullptr);
    // A disabled record gives null even though 'A' is still enabled in the other four tables;
    // there is no fallback from one table to another.
    a.key_cmd(0, 'A')->enabled = 0;
    EXPECT_EQ(a.find_key_cmd('A'), nullptr);
}

TEST_F(KeyCmds, WhileARecordIsHeldASecondPlainKeyRunsNothingAndItsReleaseEndsTheRecord)
{
    KeyApp& a = start();
    c_key_cmd2* r = a.key_cmd(0, 'A');
    r->enabled = r->temporary = r->set_second_color = 1;
    r->second_color = Rgb(0, 0, 200);
    paint::set_other_color(Rgb(9, 9, 9));

    down('A');
    EXPECT_TRUE(same_rgb(get_back_color(), Rgb(0, 0, 200)));
    down('B'); // the brush tool command without the record
    EXPECT_TRUE(a.commands.empty());
    // Releasing 'B' ends the record although 'A' is still down. The later release of 'A' then
    // finds no active record and must not restore a second time.
    up('B');
    EXPECT_TRUE(same_rgb(get_back_color(), Rgb(9, 9, 9)));
    EXPECT_EQ(a.key_cmd_state().active, nullptr);
    up('A');
    EXPECT_TRUE(same_rgb(get_back_color(), Rgb(9, 9, 9)));
    EXPECT_TRUE(a.commands.empty());
}

TEST_F(KeyCmds, ALayerRecordSelectsTheLayerByNameAndAnUnknownNameLeavesTheCurrentOne)
{
    KeyApp& a = start();
    auto* picture = new paint::Pic(get_tile_mgr(), 16, 16);
    paint::Layer* lower = picture->new_layer(0);
    lower->name = "下";
    paint::Layer* upper = picture->new_layer(1);
    upper->name = "上";
    // The lower layer is made current so that selecting the upper one by name is a visible change.
    picture->set_current_layer(lower);
    auto* view = new paint::c_view(picture);
    a.add_view(view);
    a.set_active_view(view);

    c_key_cmd2* known = a.key_cmd(0, 'A');
    known->enabled = known->temporary = known->set_layer = 1;
    known->layer_name = "上";
    c_key_cmd2* unknown = a.key_cmd(0, 'S');
    // This record is not temporary, so an unwanted layer change would stay after the tap and be
    // seen.
    unknown->enabled = unknown->set_layer = 1;
    unknown->layer_name = "ない";

    tap('S');
    EXPECT_EQ(picture->get_current_clayer(), lower);
    // Moves on well past the double-tap gap, so the press of 'A' is judged as a single one.
    now += 1000;
    down('A');
    EXPECT_EQ(picture->get_current_clayer(), upper);
    now += 1000;
    up('A');
    EXPECT_EQ(picture->get_current_clayer(), lower);
}

TEST_F(KeyCmds, ABrushRecordAppliesItsTextAndTheReleaseRestoresTheBrush)
{
    KeyApp& a = start();
    paint::c_brush_mgr* mgr = paint::get_brush_mgr();
    ASSERT_NE(mgr, nullptr);
    paint::c_brush* brush = mgr->get_current_brush();
    // Parameter 2 is the one that appears as b.n2 in the brush text, here with the value 80.
    mgr->set_param(brush, 2, 80);
    brush->set_size(17);

    // The current brush as text applies back to the same values.
    const std::string text = paint::brush_params_text();
    EXPECT_NE(text.find("b.n2=80"), std::string::npos);
    // Changed to 10 in between, so the 80 read afterwards can only come from applying the text.
    mgr->set_param(brush, 2, 10);
    paint::apply_brush_params_text(text);
    EXPECT_EQ(mgr->get_param(brush, 2), 80.0);
    EXPECT_EQ(brush->size, 17.0);

    // Table 2 is the one chosen while Shift is held. The record's text names one parameter, so the
    // brush's size of 17 has to come through the press and release unchanged.
    c_key_cmd2* r = a.key_cmd(2, 'A');
    r->enabled = r->temporary = r->set_brush = 1;
    r->brush_text = "b.n2=33";
    // Held Shift leaves the saved text in the form that applies again.
    down(VK_SHIFT);
    down('A');
    EXPECT_EQ(mgr->get_param(brush, 2), 33.0);
    now += 1000;
    up('A');
    up(VK_SHIFT);
    EXPECT_EQ(mgr->get_param(brush, 2), 80.0);
    EXPECT_EQ(brush->size, 17.0);
}

// ---- Tool key commands and shortcuts --------------------------------------------------------

TEST_F(KeyCmds, AToolKeyHeldLongerThanTheSettingReturnsToThePreviousTool)
{
    KeyApp& a = start();
    paint::prm::tool_switch_hold_ms = 500;
    struct Case {
        DWORD held;
        int tool_after;
        int aborted;
    };
    // The hold has to exceed the setting of 500 ms: 600 goes back to tool 2 and cancels the
    // running tool action once, while 400 and exactly 500 keep tool 3 and cancel nothing.
    for (const Case& c : {Case{600, 2, 1}, Case{400, 3, 0}, Case{500, 3, 0}}) {
        SCOPED_TRACE(c.held);
        a.set_tool(2);
        a.canvas.finished = 0;
        a.commands.clear();
        now += 1000;
        down('E');
        EXPECT_EQ(paint::get_tool_data()->selected_tool(), 3);
        // Repeats and other keys wait while the tool key is down.
        down('E');
        down('B');
        EXPECT_EQ(a.commands, std::vector<int>{35842});
        now += c.held;
        // Only the table is cleared, without a release event for 'B', so the release of 'E' is the
        // one the application handles.
        platform::set_key_down('B', false);
        up('E');
        EXPECT_EQ(paint::get_tool_data()->selected_tool(), c.tool_after);
        EXPECT_EQ(a.canvas.finished, c.aborted);
        // Zero means that no tool is waiting to be restored, whether the tool was switched back or
        // kept.
        EXPECT_EQ(a.key_cmd_state().previous_tool, 0);
    }
    // The setting is global and outlives this test; a very long limit keeps later tool keys from
    // switching back on release.
    paint::prm::tool_switch_hold_ms = 1000000;
}

TEST_F(KeyCmds, KeyCombinationsWithoutARecordRunTheirShortcuts)
{
    KeyApp& a = start();
    struct Case {
        std::vector<int> keys;
        int command;
    };
    const Case cases[] = {
        {{VK_CONTROL, 'Z'}, 33537}, {{VK_CONTROL, VK_SHIFT, 'Z'}, 33538}, {{VK_CONTROL, 'S'}, 33283},
        {{VK_CONTROL, 'N'}, 33281},  {{VK_CONTROL, 'O'}, 33282},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        a.commands.clear();
        for (int vk : c.keys)
            down(vk);
        // Keys are released in reverse, so the modifiers are still down when the plain key comes
        // up.
        for (auto it = c.keys.rbegin(); it != c.keys.rend(); ++it)
            up(*it);
        EXPECT_EQ(a.commands, std::vector<int>{c.command});
    }
    // A record of the combination takes the key instead.
    a.key_cmd(1, 'Z')->enabled = 1;
    a.commands.clear();
    down(VK_CONTROL);
    tap('Z');
    up(VK_CONTROL);
    EXPECT_TRUE(a.commands.empty());

    // The lasso command remembers its key as the lasso's hold key.
    tap('L');
    // KeyApp only records commands in this test, so the hold key must have been set by the key
    // handling itself, not by the command's dispatch.
    EXPECT_EQ(paint::get_tool_data()->lasso_hold_key, 'L');
}

TEST_F(KeyCmds, CtrlZUndoesTheLastEditAndCtrlShiftZRedoesIt)
{
    KeyApp& a = start();
    // Without this the commands would be listed but not carried out, and the layer count would not
    // move.
    a.dispatch = true;
    paint::CPicture* picture = a.new_picture(64, 64, 72, "");
    ASSERT_NE(picture, nullptr);
    exec_command(34049); // a new layer
    ASSERT_EQ(picture->layer_count(), 2);

    down(VK_CONTROL);
    tap('Z');
    up(VK_CONTROL);
    EXPECT_EQ(picture->layer_count(), 1);
    down(VK_CONTROL);
    down(VK_SHIFT);
    tap('Z');
    up(VK_SHIFT);
    up(VK_CONTROL);
    EXPECT_EQ(picture->layer_count(), 2);
    EXPECT_EQ(a.commands, (std::vector<int>{34049, 33537, 33538}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(KeyCmds, TheMainWindowHandsItsKeysToTheApplication)
{
    KeyApp& a = start();
    TQuorvelForm* form = a.ui_mgr()->create_form(-1);
    ASSERT_NE(form, nullptr);
    // sendEvent() handles the event before it returns, so an event on the stack is sufficient. The
    // last argument marks it as made by auto-repeat.
    auto send = [form](QEvent::Type type, int key, Qt::KeyboardModifiers mods, bool repeat = false) {
        QKeyEvent event(type, key, mods, QString(), repeat);
        QApplication::sendEvent(form, &event);
    };
    // Events sent to the form do not update the key-state table by themselves, so Ctrl is entered
    // by hand; the application looks for modifiers there.
    platform::set_key_down(VK_CONTROL, true);
    send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    send(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    send(QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier);
    platform::set_key_down(VK_CONTROL, false);
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(a.commands, std::vector<int>{33537});

    // A release made by auto-repeat does not end a held record.
    c_key_cmd2* r = a.key_cmd(0, 'A');
    // The record changes nothing visible, so the test follows it through the active pointer
    // instead.
    r->enabled = r->temporary = 1;
    now += 1000;
    send(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    send(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, true);
    EXPECT_EQ(a.key_cmd_state().active, r);
    send(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(a.key_cmd_state().active, nullptr);
}

} // namespace

namespace {

TEST_F(KeyCmds, TabOfAFocusedMainWindowReachesTheApplicationAndLeavesTheFocus)
{
    KeyApp& a = start();
    TQuorvelForm* form = a.ui_mgr()->create_form(-1);
    ASSERT_NE(form, nullptr);
    c_app_event_filter filter;
    qApp->installEventFilter(&filter);
    QApplication::setActiveWindow(form);
    // Focus matters because Qt would otherwise use Tab to move it to another widget. The filter
    // has to catch the key first, run command 36102 and leave the focus where it was.
    form->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(form, &tab);
    qApp->removeEventFilter(&filter);
    EXPECT_EQ(a.commands, std::vector<int>{36102});
    EXPECT_EQ(QApplication::focusWidget(), form);
}

} // namespace
