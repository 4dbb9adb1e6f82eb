// The script functions on commands, text and time.
#include "tests/scripting/script_test_util.h"

#include "platform/commdlg.h"
#include "platform/keyboard.h"
#include "platform/local_time.h"
#include "platform/mmsystem.h"
#include "scripting/script_functions.h"

using namespace paint::qas;
using qvtest::ScriptRig;

namespace {

// Checks the script functions for time, text, dialogs, keys and the console by running one-line
// bodies and comparing their reports, then checks the table from which the functions are
// registered. Clock, timer, file dialog and key states are replaced through the platform layer,
// which makes the results repeatable. Those replacements belong to the whole program and not to a
// test, so the fixture takes them back at the end. A test starts the rig itself, after any seam
// that must be in place at start-up.
std::tm clock_at(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

class ScriptFunctions : public ::testing::Test {
protected:
    // Runs after each test, also after a failed assertion. The dialog handler in particular refers
    // to locals of its test and must not outlive it for long.
    ~ScriptFunctions() override
    {
        platform::set_local_time_source({});
        platform::set_time_source({});
        platform::set_file_dialog_handler({});
        platform::clear_key_states();
    }
    // The reports of one script body.
    std::vector<std::string> run(const std::string& body)
    {
        // Empties the shared list, so the result holds the reports of this body alone.
        qvtest::script_reports().clear();
        rig.run("void main() { " + body + " }");
        return qvtest::script_reports();
    }

    // Not started here, so that a test can still set the program folder or other seams first.
    ScriptRig rig;
};

TEST_F(ScriptFunctions, TimeTextAndNumbersWithTheClocksFixed)
{
    rig.start();
    platform::set_time_source([] { return DWORD(123456); });
    struct Case {
        std::tm now;
        const char* body;
        const char* expected;
    };
    // The short time text has no seconds, and its year is the year less 2000 without padding: 2024
    // gives 24, but 2005 gives 5, hence 51130_2359. The other fields have two digits. The qv_time
    // fields hold the full year and a month counted from 1. Cases that do not read the clock leave
    // it all zero.
    const Case cases[] = {
        {clock_at(2024, 3, 5, 9, 7, 41), "report(get_current_time_string1());", "240305_0907"},
        {clock_at(2005, 11, 30, 23, 59, 1), "report(get_current_time_string1());", "51130_2359"},
        {clock_at(2024, 3, 5, 9, 7, 41),
         "qv_time t = get_current_time(); report(to_s(t.year) + '/' + to_s(t.month) + '/' + to_s(t.day) + ' ' + "
         "to_s(t.hour) + ':' + to_s(t.minute) + ':' + to_s(t.second));",
         "2024/3/5 9:7:41"},
        {{}, "report(to_s(time_get_time()));", "123456"},
        {{}, "float f = testf(3); report(f == 12.21f ? 'float 12.21' : 'other');", "float 12.21"},
        {{}, "report(to_s(-42) + ' ' + to_s(2.5));", "-42 2.5"},
        {{}, "srand(7); int a = rand(); srand(7); report(a == rand() && a >= 0 ? 'repeats' : 'differs');", "repeats"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The clock source takes its own copy, so it does not depend on the loop's variable after
        // this round.
        const std::tm now = c.now;
        platform::set_local_time_source([now] { return now; });
        EXPECT_EQ(run(c.body), std::vector<std::string>{c.expected});
    }
    EXPECT_TRUE(rig.boxes.empty());
}

TEST_F(ScriptFunctions, TheProgramFolderTheDebugOutputAndTheMessageBox)
{
    // Set before start, so the host sees this folder from the beginning.
    rig.seams.app_dir_override = "\\opt\\qv";
    n_angel_script& host = rig.start();
    EXPECT_EQ(run("report(get_qv_dir());"), std::vector<std::string>{"\\opt\\qv"});
    // Japanese text must arrive unchanged on both ways out, the debug output and the box.
    run("qv_dputs('日本語 text'); message_box_ok('こんにちは');");
    EXPECT_EQ(rig.debug_count("日本語 text"), 1);
    EXPECT_EQ(rig.boxes, std::vector<std::string>{"こんにちは"});
    (void)host;
}

TEST_F(ScriptFunctions, PutsBeforeAnyConsoleDoesNothingAndShowScriptWindowMakesIt)
{
    n_angel_script& host = rig.start();
    ASSERT_EQ(host.console(), nullptr);
    // The three forms of puts, for text, for a number and for both, must neither fail nor create
    // the console.
    run("puts('a'); puts(1.5); puts('b', 2);");
    EXPECT_EQ(host.console(), nullptr);
    run("show_script_window(); puts('now');");
    EXPECT_NE(host.console(), nullptr);
}

TEST_F(ScriptFunctions, TheOpenDialogGivesThePathOrNothingWhenCancelled)
{
    rig.start();
    platform::file_dialog_request seen;
    std::string answer;
    // Both locals are captured by reference: the test reads the last request from seen and changes
    // answer between two runs without installing a new handler.
    platform::set_file_dialog_handler([&](const platform::file_dialog_request& r) {
        seen = r;
        return answer;
    });
    // An empty path stands for a cancelled dialog. The brackets show that the script went on and
    // got an empty string.
    EXPECT_EQ(run("report('[' + get_open_file_name() + ']');"), std::vector<std::string>{"[]"});
    EXPECT_FALSE(seen.save);
    EXPECT_EQ(seen.title, "開く");
    EXPECT_EQ(seen.filter, "画像 (*.psd *.qvi *.jpg *.png *.bmp)");
    answer = "\\home\\me\\a.psd";
    EXPECT_EQ(run("report(get_open_file_name());"), std::vector<std::string>{"\\home\\me\\a.psd"});
}

TEST_F(ScriptFunctions, IsEscPressedFollowsTheKeyState)
{
    rig.start();
    // Key states are shared by the whole program, so the test starts from a known state.
    platform::clear_key_states();
    EXPECT_EQ(run("report(is_esc_pressed() ? 'down' : 'up');"), std::vector<std::string>{"up"});
    platform::set_key_down(VK_ESCAPE, true);
    EXPECT_EQ(run("report(is_esc_pressed() ? 'down' : 'up');"), std::vector<std::string>{"down"});
    // Releasing the key must show at once; the function gives the present state and does not
    // remember an earlier press.
    platform::set_key_down(VK_ESCAPE, false);
    EXPECT_EQ(run("report(is_esc_pressed() ? 'down' : 'up');"), std::vector<std::string>{"up"});
}

TEST_F(ScriptFunctions, TheRowsOfThisBuildAreRegisteredInTheirPlace)
{
    n_angel_script& host = rig.start();
    // The functions of commands, text and time.
    for (const char* decl : {"void qv_cmd(int)", "float testf(float)", "void puts(string,double)", "int time_get_time()",
                             "void srand(uint32)", "string to_s(double)", "void set_window_title(string)"})
        EXPECT_NE(host.engine()->GetGlobalFunctionByDecl(decl), nullptr) << decl;
    // Places count from 0, so these are the third and the ninety-second row. Moving a row in the
    // table breaks this test.
    EXPECT_EQ(std::string(script_function_rows()[2].declaration), "void qv_cmd(int)");
    EXPECT_EQ(std::string(script_function_rows()[91].declaration), "int time_get_time()");
}

// The placeholder rows are filled from the groups by declaration; one whose declaration no group
// has would stay unregistered without a word.
TEST_F(ScriptFunctions, EveryRowIsBoundAndRegistered)
{
    n_angel_script& host = rig.start();
    for (int i = 0; i < script_function_count; ++i) {
        const c_script_function_row& row = script_function_rows()[i];
        // A row still marked none was not filled from any group. The second check is needed as
        // well, since a filled row may still be missing from the engine.
        EXPECT_NE(row.registration, c_registration::none) << i << " " << row.declaration;
        EXPECT_NE(host.engine()->GetGlobalFunctionByDecl(row.declaration), nullptr) << i << " " << row.declaration;
    }
}

TEST_F(ScriptFunctions, EveryRowOfTheFunctionGroupsTakesItsPlaceInTheTable)
{
    n_angel_script& host = rig.start();
    // Goes the other way from the test above, from the groups to the table, and so finds a group
    // row whose declaration is not in the table at all.
    for (const c_script_function_group group : {picture_functions(), brush_color_functions()})
        for (int g = 0; g < group.count; ++g) {
            const std::string declaration = group.rows[g].declaration;
            // Stays -1 when no row has exactly this declaration, down to its spaces. The search
            // does not stop at a match, so of two equal rows the later one counts.
            int place = -1;
            for (int i = 0; i < script_function_count; ++i)
                if (declaration == script_function_rows()[i].declaration)
                    place = i;
            // Ends the test here, because place is used as an index in the next line.
            ASSERT_GE(place, 0) << declaration;
            EXPECT_EQ(script_function_rows()[place].registration, group.rows[g].registration) << declaration;
            EXPECT_NE(host.engine()->GetGlobalFunctionByDecl(declaration.c_str()), nullptr) << declaration;
        }
    // The generic getters of the brush, in their places.
    EXPECT_EQ(script_function_rows()[71].registration, c_registration::generic);
    EXPECT_EQ(script_function_rows()[72].registration, c_registration::generic);
}

} // namespace
