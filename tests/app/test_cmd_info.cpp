/*
 * Checks the table that ties command ids to labels and shortcuts, the text file config/key.txt
 * behind it, and the settings object that owns such a table. A list built on a program directory
 * starts from the built-in commands and lets the lines of the file change or extend them; once the
 * list is gone, the file holds the table as text. A line of the file carries the id less 32768, so
 * 513 stands for 33281. A test that needs its own lines writes them before it builds the list, and
 * the tests that touch the file work in a temporary directory.
 */
#include "app/cmd_info.h"

#include "seams/app/command_ids.h"
#include "foundation/config.h"
#include "tests/support/app_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using paint::c_cmd_info_list;
using paint::c_key_combo;
using paint::c_key_mods;

namespace {
// The fields run alt, shift, ctrl, while command_for_key further down takes ctrl, shift, alt.
// Values given in the wrong order would still compile.
const c_key_mods NONE = {0, 0, 0}, ALT = {1, 0, 0}, SHIFT = {0, 1, 0}, CTRL = {0, 0, 1},
                 CTRL_SHIFT = {0, 1, 1};

// Binary mode keeps the \r\n line ends that the tests look for. A file that cannot be opened gives
// an empty string, not an error.
std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Has to run before the list is built, because the list reads the file then. The config directory
// is made first since an ofstream creates no directories; the temporary stream is flushed and
// closed at the end of its statement.
void write_key_file(const qvtest::TempDir& dir, const std::string& text)
{
    fs::create_directories(fs::path(dir.path()) / "config");
    std::ofstream(fs::path(dir.path()) / "config" / "key.txt", std::ios::binary) << text;
}

// Turns a missing command into 0, so an expected 0 in the tests means that no command has the key.
int found(const c_cmd_info_list& t, const c_key_mods& m, int vk)
{
    paint::c_cmd_info* info = find_cmd_by_key(&t, make_key_combo(m, vk));
    return info ? info->id : 0;
}
} // namespace

TEST(CommandTable, BuiltInCommandsAndDefaultShortcuts)
{
    // No key file is written here, so the table holds the built-in rows alone. The directory is
    // declared before the list and so outlives it.
    qvtest::TempDir dir;
    c_cmd_info_list t(dir.program_path());
    EXPECT_EQ(t.items.size(), 168);
    int with_key = 0;
    for (int i = 0; i < t.items.size(); ++i) {
        with_key += !paint::key_combo_is_empty(t.items[i]->keys[0]);
        EXPECT_TRUE(paint::key_combo_is_empty(t.items[i]->keys[1]));
    }
    EXPECT_EQ(with_key, 76);
    EXPECT_EQ(t.items[0]->id, 33281);
    EXPECT_EQ(t.items[167]->id, 36954);
    EXPECT_EQ(found(t, CTRL_SHIFT, 'S'), 33284);
    EXPECT_EQ(found(t, CTRL, 37), 33560);
    EXPECT_EQ(found(t, NONE, 219), 36882);   // [
    EXPECT_EQ(found(t, NONE, 192), 36898);   // @
    EXPECT_EQ(found(t, CTRL, 192), 36905);
    EXPECT_EQ(found(t, SHIFT, 226), 35650);  // Shift + the yen-sign backslash
    EXPECT_EQ(found(t, NONE, 97), 35604);    // num1
    EXPECT_EQ(found(t, NONE, 'N'), 34104);
    // The modifiers have to match exactly: plain N belongs to a command, Alt + N does not.
    EXPECT_EQ(found(t, ALT, 'N'), 0);
    EXPECT_EQ(found(t, NONE, 0), 0);
    EXPECT_EQ(t.find(33283)->label, "保存");
    EXPECT_EQ(t.find(33558)->label, "");
}

TEST(CommandTable, SavedFileReadsBackToTheSameTable)
{
    qvtest::TempDir dir;
    // Copies of the id, label and first key, which outlast the first list. That list ends with its
    // inner scope, and only then is the file read.
    std::vector<std::tuple<int, std::string, uint64_t>> before;
    {
        c_cmd_info_list t(dir.program_path());
        for (int i = 0; i < t.items.size(); ++i)
            before.emplace_back(t.items[i]->id, t.items[i]->label, t.items[i]->keys[0].value());
    }
    std::string text = read_file(fs::path(dir.path()) / "config" / "key.txt");
    // 33281 - 32768 = 513 opens the line. A key stands in braces with a space after it, whereas a
    // command without a key, such as 3235 below, ends right after its label.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "513 新規作成... {Ctrl + N} ");
    EXPECT_NE(text.find("\r\n516 名前を付けて保存... {Ctrl + Shift + S} \r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n2882 回転 大 CW {Shift + ＼} \r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n531 前のページ {Ctrl + PageUp} \r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n3235 ブラシ 連続直線\r\n"), std::string::npos);
    EXPECT_EQ(text.find("790 "), std::string::npos); // 33558: empty label, not written
    {
        c_cmd_info_list t(dir.program_path());
        ASSERT_EQ(t.items.size(), static_cast<int>(before.size()));
        for (int i = 0; i < t.items.size(); ++i) {
            EXPECT_EQ(t.items[i]->id, std::get<0>(before[i]));
            EXPECT_EQ(t.items[i]->label, std::get<1>(before[i]));
            EXPECT_EQ(t.items[i]->keys[0].value(), std::get<2>(before[i]));
        }
        // 33558 was not written to the file, yet its shortcut is still found: a command that the
        // file leaves out keeps its built-in entry.
        EXPECT_EQ(found(t, CTRL, 38), 33558);
    }
}

TEST(CommandTable, FileLinesReplaceAllSlotsOrAppend)
{
    qvtest::TempDir dir;
    // The lines try one rule each: no group, a key name in lower case, several groups with uneven
    // spacing, no id, an id too large for 32 bits, modifiers alone, a missing closing brace, and a
    // key that another command had by default.
    write_key_file(dir, "513 新規作成...\r\n"
                        "514 Open {ctrl + m}\r\n"
                        "4000 追加 {Shift + numplus}  {Alt+＼}  { @ }  {F12}\r\n"
                        "no number here\r\n"
                        "99999999999 too long {Ctrl + Q}\r\n"
                        "515 Mods {Ctrl + Shift}\r\n"
                        "4001 Unclosed {Ctrl + U\r\n"
                        "1111 Dup {Ctrl + O}\r\n");
    c_cmd_info_list t(dir.program_path());
    EXPECT_EQ(found(t, CTRL, 'N'), 0);                 // cleared by a line without group
    EXPECT_EQ(t.find(33281)->label, "新規作成...");
    EXPECT_EQ(t.find(33282)->label, "Open");
    EXPECT_EQ(found(t, CTRL, 'M'), 33282);
    EXPECT_EQ(found(t, CTRL, 'O'), 33879);             // the old default was cleared
    EXPECT_TRUE(paint::key_combo_is_empty(t.find(33282)->keys[1]));
    paint::c_cmd_info* added = t.find(36768);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->label, "追加");
    EXPECT_EQ(added->keys[0].value(), make_key_combo(SHIFT, 107).value());
    EXPECT_EQ(added->keys[1].value(), make_key_combo(ALT, 226).value());
    EXPECT_EQ(added->keys[2].value(), make_key_combo(NONE, 192).value());
    EXPECT_EQ(found(t, NONE, 123), 0);                  // a fourth group is ignored
    EXPECT_EQ(t.items[168], added);                     // appended in line order
    // Only modifiers: key 0, which no lookup finds.
    EXPECT_EQ(t.find(33283)->keys[0].key, 0);
    EXPECT_EQ(t.find(33283)->keys[0].ctrl, 1);
    EXPECT_EQ(found(t, CTRL_SHIFT, 0), 0);
    EXPECT_EQ(found(t, CTRL, 'U'), 36769);             // group closed by the end of the line
    EXPECT_EQ(found(t, CTRL, 'Q'), 0);
    // Of the eight lines, 513, 514 and 515 change built-in commands in place, and three of the
    // other five add an entry.
    EXPECT_EQ(t.items.size(), 168 + 3);
}

TEST(CommandTable, KeyComboTextRoundTrips)
{
    // The last combination has a modifier but no key, and even that has to survive the way to text
    // and back.
    for (c_key_combo k : {make_key_combo(CTRL_SHIFT, 'S'), make_key_combo(ALT, 226),
                          make_key_combo(combine_key_mods(ALT, CTRL), 33), make_key_combo(NONE, 107),
                          make_key_combo(SHIFT, 0)}) {
        std::string text = key_combo_to_text(k);
        EXPECT_EQ(parse_key_combo_text(text).value(), k.value()) << text;
    }
    EXPECT_EQ(key_combo_to_text(make_key_combo(combine_key_mods(ALT, CTRL_SHIFT), 'A')), "Ctrl + Alt + Shift + A");
    std::string line = "x{Ctrl+Z}y";
    std::size_t pos = 0;
    // Place 0 holds x and not a brace, so nothing is read and pos stays. From 1 the group fills
    // places 1 to 8, which leaves pos at 9, on the y.
    EXPECT_TRUE(paint::key_combo_is_empty(parse_key_group(line, pos)));
    EXPECT_EQ(pos, 0u);
    pos = 1;
    EXPECT_EQ(parse_key_group(line, pos).value(), make_key_combo(CTRL, 'Z').value());
    EXPECT_EQ(pos, 9u);
}

// Every default key of the command ids' table names a real key and is written back as it is
// written there: a misspelt key name would read as no key at all.
TEST(CommandTable, EveryDefaultKeyReadsBackAsWritten)
{
    for (const paint::command_row& row : paint::COMMAND_ROWS) {
        if (!row.keys)
            continue;
        const c_key_combo combo = parse_key_combo_text(row.keys);
        EXPECT_NE(combo.key, 0) << row.id;
        EXPECT_EQ(key_combo_to_text(combo), row.keys) << row.id;
    }
}

TEST(CommandTable, SettingsOwnTheTableAndAnswerKeys)
{
    qvtest::TempDir dir;
    qvtest::AppSeams app;
    app.use_commands(paint::command_table());
    auto* cfg = new paint::c_config(dir.program_path());
    paint::g_config = cfg;
    EXPECT_EQ(cfg->command_for_key('N', true, false, false), paint::NO_COMMAND); // not loaded
    // Before load a label falls back to the id written as text. An unknown id such as 40000 still
    // does so afterwards, while id 0 gives an empty label.
    EXPECT_EQ(command_label(33283), "33283");
    cfg->load();
    EXPECT_EQ(cfg->command_for_key('N', true, false, false), 33281);
    EXPECT_EQ(cfg->command_for_key('S', true, true, false), 33284);
    EXPECT_EQ(cfg->command_for_key('N', false, false, false), 34104);
    EXPECT_EQ(cfg->command_for_key('N', false, false, true), paint::NO_COMMAND);
    EXPECT_EQ(cfg->command_for_key(0, true, false, false), paint::NO_COMMAND);
    EXPECT_EQ(command_label(0), "");
    EXPECT_EQ(command_label(33283), "保存");
    EXPECT_EQ(command_label(40000), "40000");
    ASSERT_NE(find_cmd_info(33283), nullptr);
    delete cfg;
    // The global pointer is cleared by hand, so that the lookup after it cannot reach the deleted
    // settings.
    paint::g_config = nullptr;
    EXPECT_EQ(find_cmd_info(33283), nullptr);
    EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "config" / "key.txt"));
    EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "config" / "qv.cfg"));
}
