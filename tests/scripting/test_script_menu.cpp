// The script menu: list lines, test scripts, runs of entries and their ids in the dispatcher.
#include "tests/scripting/script_test_util.h"

#include "app/command_blocks.h"
#include "app/commands.h"

using namespace paint::qas;
using qvtest::ScriptRig;

namespace {

// One menu line and the parts it should split into. The module has no column, because it must come
// out empty for each line of the table.
struct LineCase {
    const char* line;
    const char* file;
    const char* function;
    const char* title;
};

TEST(ScriptMenuLines, FileFunctionAndTitle)
{
    // In "a_1.qas\tgo_2 x # y #z" the tab separates as a blank does, the extra word x is dropped,
    // and the title starts right after the first '#', keeping its leading space and the second
    // '#'. In "my-script.qas main" the name stops at the hyphen, which leaves file "my" and no
    // function. A non-ASCII file name gives neither file nor function, yet the title is still
    // read.
    const LineCase cases[] = {
        {"tools.qas  fill_all  #Tools/Fill all", "tools.qas", "fill_all", "Tools/Fill all"},
        {"tools.qas fill_all", "tools.qas", "fill_all", ""},
        {"# word", "", "", " word"},
        {"my-script.qas main", "my", "", ""},
        {"a_1.qas\tgo_2 x # y #z", "a_1.qas", "go_2", " y #z"},
        {"\xe6\x97\xa5.qas main #日本", "", "", "日本"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const c_menu_script e = parse_menu_line(c.line);
        EXPECT_EQ(e.file, c.file);
        EXPECT_EQ(e.function, c.function);
        EXPECT_EQ(e.title, c.title);
        EXPECT_EQ(e.module, "");
    }
}

std::vector<std::string> titles()
{
    std::vector<std::string> out;
    script_menu_titles(out);
    return out;
}

TEST(ScriptMenuLists, UserListThenListThenTheTestScriptsUpToTheFirstGap)
{
    ScriptRig rig;
    rig.write("script/menu/user_list.txt", "\nu.qas go #User\n");
    // Between A and B the line ends are CR LF with an empty line, which adds no entry here; the
    // last line counts although no line break ends it.
    rig.write("script/menu/list.txt", "a.qas a #A\r\n\r\nb.qas b #B");
    // test03.qas is left out on purpose: numbering stops there, so test04.qas must not appear in
    // the list.
    for (const char* f : {"test01.qas", "test02.qas", "test04.qas"})
        rig.write(std::string("script/menu/") + f, "void test() {}");
    // The files already exist, but the list stays empty until start().
    EXPECT_FALSE(titles().size());
    n_angel_script& host = rig.start();
    // The user list begins with a line break: one empty entry first.
    EXPECT_EQ(titles(), (std::vector<std::string>{"", "User", "A", "B", "test1", "test2"}));
    // Index 4 follows the four list entries "", "User", "A" and "B". The title is "test1", while
    // the file keeps its two digits and the function is plain "test".
    EXPECT_EQ(host.menu[4]->file, "test01.qas");
    EXPECT_EQ(host.menu[4]->function, "test");
}

TEST(ScriptMenuRuns, AFileCompilesOnceAndAnEntryAlwaysRunsItsOwnFunction)
{
    ScriptRig rig;
    rig.write("script/menu/list.txt", "one.qas go #One\ntwo.qas go #Two\nbad.qas go #Bad\n");
    rig.write("script/menu/one.qas", "void go() { report(\"one\"); }");
    rig.write("script/menu/two.qas", "void go() { report(\"two\"); }");
    rig.write("script/menu/bad.qas", "void go() { report(\"bad\") }");
    n_angel_script& host = rig.start();
    // Builds are counted from here, so those made by start() do not matter.
    const int start = host.build_count();
    host.run_menu_entry(0);
    host.run_menu_entry(0);
    EXPECT_EQ(host.build_count(), start + 1);
    // Another file of the module in between: each entry still runs its own function.
    host.run_menu_entry(1);
    // Going back to one.qas compiles it again, as two.qas was built in between; the run after that
    // reuses the build. That makes three: one, two, one.
    host.run_menu_entry(0);
    host.run_menu_entry(0);
    EXPECT_EQ(qvtest::script_reports(), (std::vector<std::string>{"one", "one", "two", "one", "one"}));
    EXPECT_EQ(host.build_count(), start + 3);
    EXPECT_TRUE(rig.boxes.empty()) << ::testing::PrintToString(rig.boxes);

    // A file that fails to compile is reported once and not compiled again.
    host.run_menu_entry(2);
    // The second run adds neither a build nor a box, so the failure itself has to be remembered.
    host.run_menu_entry(2);
    EXPECT_EQ(host.build_count(), start + 4);
    ASSERT_EQ(rig.boxes.size(), 1u);
    // rfind with position 0 tests for a prefix, which leaves the compiler's own wording after the
    // line number open.
    EXPECT_EQ(rig.boxes[0].rfind("[エラー ] bad.qas(1): ", 0), 0u) << rig.boxes[0];
    host.run_menu_entry(1);
    EXPECT_EQ(qvtest::script_reports().back(), "two");
}

TEST(ScriptMenuRuns, AMissingFileOrFunctionRunsNothingAndSaysNothing)
{
    ScriptRig rig;
    // Entry 0 names a file that does not exist, entry 1 a function its file lacks, and entry 2 has
    // a title but no file.
    rig.write("script/menu/list.txt", "gone.qas go #Gone\nhere.qas absent #Absent\n# no file\n");
    rig.write("script/menu/here.qas", "void go() { report(\"here\"); }");
    n_angel_script& host = rig.start();
    for (int i = 0; i < 3; ++i)
        host.run_menu_entry(i);
    EXPECT_TRUE(qvtest::script_reports().empty());
    EXPECT_TRUE(rig.boxes.empty()) << ::testing::PrintToString(rig.boxes);
}

// Scripts call this as wait_here(). It suspends the script that is running, so run_menu_entry()
// returns while the script is still active.
void suspend_script()
{
    script_host()->suspend();
}

TEST(ScriptMenuRuns, WhileAScriptWaitsAMenuEntryDoesNotStart)
{
    ScriptRig rig;
    rig.write("script/menu/list.txt", "wait.qas go #Wait\nother.qas go #Other\n");
    rig.write("script/menu/wait.qas", "void go() { wait_here(); report(\"resumed\"); }");
    rig.write("script/menu/other.qas", "void go() { report(\"other\"); }");
    n_angel_script& host = rig.start();
    // The engine is there only after start(), and the function must be known before wait.qas is
    // compiled by its first run.
    host.engine()->RegisterGlobalFunction("void wait_here()", AngelScript::asFUNCTION(suspend_script),
                                          AngelScript::asCALL_CDECL);
    host.run_menu_entry(0);
    ASSERT_TRUE(host.script_active());
    host.run_menu_entry(1);
    // The waiting entry itself is refused too. Refused runs are not queued: after the resume,
    // "other" appears once, from the later call.
    host.run_menu_entry(0);
    EXPECT_TRUE(qvtest::script_reports().empty());
    host.resume_waiting_script();
    host.run_menu_entry(1);
    EXPECT_EQ(qvtest::script_reports(), (std::vector<std::string>{"resumed", "other"}));
}

// The dispatcher with the script block, a spy on the settings block and the message boxes.
class ScriptMenuCommands : public ::testing::Test {
protected:
    // Records the ids the dispatcher hands to the settings block and calls each of them enabled.
    struct Spy : paint::c_command_block {
        void exec(int id) override { ids.push_back(id); }
        bool is_enabled(int) override { return true; }
        std::vector<int> ids;
    };
    ScriptMenuCommands()
    {
        paint::install_command_blocks();
        // The spy goes in after the installation, so that it replaces the installed block, which
        // is kept for the destructor.
        saved_ = paint::set_command_block(paint::CMD_BLOCK_SETTING, &spy);
        rig.seams.on_exec_command = [](int id) { paint::dispatch_command(id); };
    }
    // The block table outlives the fixture, so the old block must return before the spy member is
    // destroyed.
    ~ScriptMenuCommands() override { paint::set_command_block(paint::CMD_BLOCK_SETTING, saved_); }

    ScriptRig rig;
    Spy spy;

private:
    paint::c_command_block* saved_ = nullptr;
};

TEST_F(ScriptMenuCommands, IdsFrom0x9100ReachTheirEntriesUpTo0x91FE)
{
    std::string list;
    // More entries than the id range holds: 0x9100 to 0x91FE are 255 ids, for entries 0 to 254.
    for (int i = 0; i < 300; ++i)
        list += "e.qas e" + std::to_string(i) + " #E" + std::to_string(i) + "\n";
    rig.write("script/menu/list.txt", list);
    std::string script;
    for (int i = 0; i < 300; ++i)
        script += "void e" + std::to_string(i) + "() { report(\"" + std::to_string(i) + "\"); }\n";
    rig.write("script/menu/e.qas", script);
    rig.start();
    EXPECT_EQ(titles().size(), 300u);
    paint::dispatch_command(0x9100);
    paint::dispatch_command(0x91FE);
    // One past the range: no script runs and no box appears, although the list has an entry 255.
    paint::dispatch_command(0x91FF);
    EXPECT_EQ(qvtest::script_reports(), (std::vector<std::string>{"0", "254"}));
    EXPECT_TRUE(rig.boxes.empty());
    // A number outside the enumeration goes to the dispatcher, which decides.
    rig.run("void main() { qv_cmd(12345); }");
    EXPECT_EQ(spy.ids.back(), 0x8000 + 12345);
}

TEST_F(ScriptMenuCommands, AnIdPastTheLastEntryIsOneUnknownError)
{
    rig.write("script/menu/list.txt", "a.qas a #A\n");
    n_angel_script& host = rig.start();
    // Called directly, the host throws for an index outside the list; through the dispatcher the
    // same mistake ends as one message box, here for index 5 of a list with one entry.
    EXPECT_THROW(host.run_menu_entry(1), const char*);
    EXPECT_THROW(host.run_menu_entry(-1), const char*);
    paint::dispatch_command(0x9105);
    EXPECT_EQ(rig.boxes, std::vector<std::string>{"Unknown Error"});
}

} // namespace
