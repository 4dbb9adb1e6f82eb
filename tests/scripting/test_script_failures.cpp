// Hostile scripts, run as menu entries and as the start-up module: each ends with one message
// line naming its section and row, nothing crashes, and the next script runs normally.
#include "tests/scripting/script_test_util.h"

#include "app/command_blocks.h"
#include "app/commands.h"

using namespace paint::qas;
using qvtest::ScriptRig;

namespace {

// Feeds a table of hostile sources to the script host in two ways, as menu entries started by
// command and as the start-up module. Each source gets a new rig, so message boxes and debug lines
// are counted from zero. After the hostile script an ordinary one runs on the same host, which
// shows that the failure left no script active. The function below serves the one source that
// fails inside a host function; it has to be registered after the rig has started, because it
// needs the engine.
void throw_from_host()
{
    // A string literal is thrown, not a std::exception, so the host has to catch this type as well
    // to get the text "error".
    throw "error";
}

// The last two fields choose the check: a host exception, a message line with a known start, or,
// with an empty line, at most one box.
struct Hostile {
    const char* name;
    // The section's text: a comment on row 1, the hostile part from row 2, and `void run()`.
    std::string source;
    // The message line's start after "[エラー ] <section>(" (empty: the script may succeed).
    const char* line;
    // The failure is a host function's exception.
    bool host_exception;
};

std::vector<Hostile> hostile_sources()
{
    std::string parens = "// deep\nvoid run() { int x = ";
    parens += std::string(100000, '(') + "1" + std::string(100000, ')') + "; }\n";
    // 10 << 20 gives a literal of 10,485,760 characters.
    std::string literal = "// long\nvoid run() { string s = \"" + std::string(10 << 20, 'a') + "\"; report(to_s(s.length())); }\n";
    // None of this is valid UTF-8: 0xff and 0xfe never occur in it, and 0xc3 lacks its second
    // byte.
    std::string bytes = "// bytes\nvoid run() { string s = \"\xff\xfe\xc3\"; ";
    // The zero byte is added as a counted string, since a plain literal would end at it.
    bytes += std::string(1, '\0') + "\x80 }\n";
    return {
        {"recursion", "// recursion\nint f(int n) { return f(n + 1) + 1; }\nvoid run() { f(0); }\n", "2): ", false},
        {"null handle", "// null\nclass C { int x; }\nvoid run() { C@ c; c.x = 1; }\n", "3): Null pointer access", false},
        {"index", "// index\nvoid run() { array<int> a(3); a[5] = 1; }\n", "2): Index out of bounds", false},
        {"huge array", "// huge\nvoid run() { array<int> a(0x7fffffff); }\n", "2): ", false},
        {"nested parentheses", parens, "2): brackets nested deeper than 256", false},
        {"long literal", literal, "", false},
        {"bytes", bytes, "2): ", false},
        {"host throws", "// host\nvoid run() { throw_from_host(); }\n", "2): error", true},
    };
}

class ScriptFailures : public ::testing::Test {
protected:
    ScriptFailures() { paint::install_command_blocks(); }

    void register_thrower(n_angel_script& host)
    {
        host.engine()->RegisterGlobalFunction("void throw_from_host()", AngelScript::asFUNCTION(throw_from_host),
                                              AngelScript::asCALL_CDECL);
    }
};

TEST_F(ScriptFailures, AsMenuEntriesEachGivesOneBoxAndTheNextEntryRuns)
{
    for (const Hostile& h : hostile_sources()) {
        SCOPED_TRACE(h.name);
        ScriptRig rig;
        rig.seams.on_exec_command = [](int id) { paint::dispatch_command(id); };
        // The order of the list fixes the ids: the hostile entry is 0x9100, the good one 0x9101.
        rig.write("script/menu/list.txt", "case.qas run #Case\nok.qas run #OK\n");
        rig.write("script/menu/case.qas", h.source);
        rig.write("script/menu/ok.qas", "void run() { report(\"ok\"); }\n");
        n_angel_script& host = rig.start();
        register_thrower(host);
        paint::dispatch_command(0x9100);
        EXPECT_FALSE(host.script_active());
        const std::string prefix = std::string("[エラー ] case.qas(") + h.line;
        // The box shows only the general text here; the line with section and row goes to the
        // debug output.
        if (h.host_exception) {
            EXPECT_EQ(rig.boxes, std::vector<std::string>{"Unknown Error"});
            EXPECT_EQ(rig.debug_count(prefix), 1);
        } else if (*h.line) {
            // Asserted, not just expected, because the next line reads the first box.
            ASSERT_EQ(rig.boxes.size(), 1u);
            EXPECT_EQ(rig.boxes[0].rfind(prefix, 0), 0u) << rig.boxes[0].substr(0, 200);
        } else {
            EXPECT_LE(rig.boxes.size(), 1u);
        }
        // The good entry must add no box to those the hostile one left.
        const std::size_t boxes = rig.boxes.size();
        qvtest::script_reports().clear();
        paint::dispatch_command(0x9101);
        EXPECT_EQ(qvtest::script_reports(), std::vector<std::string>{"ok"});
        EXPECT_EQ(rig.boxes.size(), boxes);
    }
}

TEST_F(ScriptFailures, AsTheStartUpModuleTheProgramStartsAndReportsToTheDebugOutputOnly)
{
    for (const Hostile& h : hostile_sources()) {
        SCOPED_TRACE(h.name);
        ScriptRig rig;
        // Initialising the global g_start calls run(), so the hostile code already runs while the
        // program starts.
        rig.write("script/qv.qas", h.source + "int g_start = start_run();\nint start_run() { run(); return 0; }\n");
        n_angel_script& host = rig.start();
        EXPECT_TRUE(rig.boxes.empty());
        // Messages name this module's section test.qas, not qv.qas. The host exception is left out
        // because its function is not registered in this test.
        if (*h.line && !h.host_exception) {
            EXPECT_GE(rig.debug_count("[エラー ] test.qas("), 1);
        }
        EXPECT_FALSE(host.script_active());
        qvtest::script_reports().clear();
        rig.run("void main() { report(\"next\"); }");
        EXPECT_EQ(qvtest::script_reports(), std::vector<std::string>{"next"});
    }
}

} // namespace
