// The script host: the start-up module, modules and sections, and runs refused while a script
// waits.
#include "tests/scripting/script_test_util.h"

#include <atomic>
#include <chrono>
#include <thread>

using paint::qas::n_angel_script;
using qvtest::ScriptRig;

namespace {

TEST(ScriptStartUp, WithoutQvQasTheModuleExistsEmpty)
{
    ScriptRig rig;
    n_angel_script& host = rig.start();
    auto* qv = host.get_module("qv", false);
    ASSERT_NE(qv, nullptr);
    EXPECT_EQ(qv->module->GetFunctionCount(), 0u);
    EXPECT_EQ(host.build_count(), 0);
    EXPECT_NE(host.context(), nullptr);
}

TEST(ScriptStartUp, RowsOfMessagesCountNoBlankLinesAndASyntaxErrorIsReported)
{
    ScriptRig rig;
    rig.write("script/qv.qas", "\r\n\r\nvoid f()\r\n\r\n{\r\n\r\n  int x = ;\r\n}\r\n");
    n_angel_script& host = rig.start();
    // Row 4 without the blank lines (7 with them).
    EXPECT_EQ(rig.debug_line("[エラー ] test.qas("), rig.debug_line("[エラー ] test.qas(4): "));
    EXPECT_NE(rig.debug_line("[エラー ] test.qas(4): "), "");
    EXPECT_TRUE(rig.boxes.empty());
    EXPECT_EQ(host.get_module("qv", false)->module->GetFunctionCount(), 0u);
}

TEST(ScriptStartUp, AGlobalInitialisedByQvDputsPrintsOnceAtStartUp)
{
    ScriptRig rig;
    rig.write("script/qv.qas", "string greeting = hello();\nstring hello() { qv_dputs(\"hello from qv\"); return \"x\"; }\n");
    rig.start();
    EXPECT_EQ(rig.debug_count("hello from qv"), 1);
    rig.run("void main() { qv_dputs(\"later\"); }");
    EXPECT_EQ(rig.debug_count("hello from qv"), 1);
    EXPECT_EQ(rig.debug_count("later"), 1);
}

TEST(ScriptModules, RunFunctionBuildsOnceAndASecondSectionKeepsTheFirstText)
{
    ScriptRig rig;
    n_angel_script& host = rig.start();
    auto* m = host.get_module("m", true);
    m->add_section("a.qas", "void main() { report(\"first\"); }");
    const int before = host.build_count();
    host.run_function("m", "void main()");
    host.run_function("m", "void main()");
    EXPECT_EQ(host.build_count(), before + 1);
    EXPECT_EQ(qvtest::script_reports(), (std::vector<std::string>{"first", "first"}));

    // The record keeps its first text; the engine compiles the text of this call.
    m->add_section("a.qas", "void main() { report(\"second\"); }");
    EXPECT_EQ(m->find_source("a.qas")->text, "void main() { report(\"first\"); }");
    m->built = false;
    host.run_function("m", "void main()");
    EXPECT_EQ(qvtest::script_reports().back(), "second");
    EXPECT_EQ(m->sources.size(), 1);
}

TEST(ScriptModules, ADeclarationThatNamesNoFunctionRunsNothing)
{
    ScriptRig rig;
    n_angel_script& host = rig.start();
    rig.run("void main() { report(\"ran\"); }", "void other()");
    EXPECT_TRUE(qvtest::script_reports().empty());
    EXPECT_TRUE(rig.boxes.empty());
    EXPECT_FALSE(host.script_active());
}

// A host function that suspends the script, as a script waiting for a click does.
void suspend_script()
{
    paint::qas::script_host()->suspend();
}

TEST(ScriptModules, WhileAScriptIsSuspendedNothingElseStarts)
{
    ScriptRig rig;
    n_angel_script& host = rig.start();
    host.engine()->RegisterGlobalFunction("void wait_here()", AngelScript::asFUNCTION(suspend_script),
                                          AngelScript::asCALL_CDECL);
    rig.run("void main() { report(\"before\"); wait_here(); report(\"after\"); }");
    ASSERT_TRUE(host.script_active());
    EXPECT_EQ(qvtest::script_reports(), std::vector<std::string>{"before"});

    rig.run("void main() { report(\"intruder\"); }");
    EXPECT_EQ(qvtest::script_reports(), std::vector<std::string>{"before"});
    EXPECT_EQ(rig.debug_count("script refused"), 1);
    EXPECT_TRUE(host.script_active());

    // Resuming finishes the waiting script, and the next one runs.
    host.resume_waiting_script();
    EXPECT_FALSE(host.script_active());
    rig.run("void main() { report(\"next\"); }");
    EXPECT_EQ(qvtest::script_reports(), (std::vector<std::string>{"before", "after", "next"}));
}

TEST(ScriptModules, AScriptThatRunsAScriptCommandIsNotNested)
{
    // qv_cmd of a script menu id reaches the host again while the script runs: refused, and
    // the running script goes on.
    ScriptRig rig;
    rig.write("script/menu/list.txt", "b.qas main #B\r\n");
    rig.write("script/menu/b.qas", "void main() { report(\"b\"); }");
    n_angel_script& host = rig.start();
    rig.seams.on_exec_command = [](int id) { paint::qas::exec_menu_cmd(id); };
    rig.run("void main() { report(\"a\"); qv_cmd(0x1100); report(\"a again\"); }");
    EXPECT_EQ(qvtest::script_reports(), (std::vector<std::string>{"a", "a again"}));
    EXPECT_EQ(rig.debug_count("refused"), 1);
    host.run_menu_entry(0);
    EXPECT_EQ(qvtest::script_reports().back(), "b");
}

// Set by the script below once its endless loop is about to start.
std::atomic<bool> g_looping{false};
void note_looping()
{
    g_looping = true;
}

TEST(ScriptModules, AnEndlessScriptStopsWhenTheProgramEndsAndSaysNothing)
{
    ScriptRig rig;
    rig.write("script/menu/list.txt", "loop.qas f #Loop\r\n");
    // Endless as far as the program is concerned; twenty seconds when nothing stops it.
    rig.write("script/menu/loop.qas", "void f() { int t0 = time_get_time(); looping();\n"
                                      "while (time_get_time() - t0 < 20000) {} report(\"ran out\"); }");
    n_angel_script& host = rig.start();
    host.engine()->RegisterGlobalFunction("void looping()", AngelScript::asFUNCTION(note_looping),
                                          AngelScript::asCALL_CDECL);
    g_looping = false;
    // The end comes from elsewhere while the loop runs, as a termination signal does.
    std::thread ender([] {
        for (int i = 0; i < 1000 && !g_looping; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        paint::qas::abort_scripts(true);
    });
    host.run_menu_entry(0);
    ender.join();
    EXPECT_TRUE(g_looping);
    EXPECT_FALSE(host.script_active());
    EXPECT_EQ(rig.debug_count("loop.qas(2): script stopped"), 1);
    EXPECT_TRUE(rig.boxes.empty()) << "no message on the way out";
    // Every script started meanwhile stops at its first line.
    rig.run("void main() { report(\"late\"); }");
    paint::qas::abort_scripts(false);
    rig.run("void main() { report(\"again\"); }");
    EXPECT_EQ(qvtest::script_reports(), std::vector<std::string>{"again"});
}

} // namespace
