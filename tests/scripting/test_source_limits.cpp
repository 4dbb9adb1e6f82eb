// The checks a source passes before the engine sees it, and the message line's form.
#include "scripting/angel_script.h"
#include "scripting/source_limits.h"

#include <gtest/gtest.h>

#include <string>

using namespace paint::qas;

namespace {

// Builds depth opening brackets, a 1 and as many closing ones: nested(2) is "((1))".
std::string nested(int depth, char open = '(', char close = ')')
{
    return std::string(static_cast<std::size_t>(depth), open) + "1" + std::string(static_cast<std::size_t>(depth), close);
}

TEST(SourceLimits, BracketsCountOutsideLiteralsAndCommentsOnly)
{
    struct Case {
        std::string text;
        bool refused;
        // Counted from 1, and compared only for a refused source; accepted cases hold 0 as a
        // filler.
        int row;
    };
    const std::string deep_string = "\"" + std::string(1000, '(') + "\"";
    // Depth 256 is the last one accepted. All kinds of bracket share one count: in the third case
    // the function's brace is level 1, so the 256th square bracket is already level 257, and the
    // row is 4 because three line ends come before it. The escaped quote must not end its string,
    // or the 1000 brackets after it would count.
    const Case cases[] = {
        {"int x = " + nested(256) + ";", false, 0},
        {"int x = " + nested(257) + ";", true, 1},
        {"\n\nvoid f() {\n" + nested(300, '[', ']') + "}", true, 4},
        {"// " + std::string(1000, '{') + "\nint x;", false, 0},
        {"/* " + std::string(1000, '{') + "\n */ int x;", false, 0},
        {"string s = " + deep_string + ";", false, 0},
        {"string s = '" + std::string(1000, '[') + "';", false, 0},
        {"string s = \"\\\"" + std::string(1000, '(') + "\";", false, 0},
        {"string s = \"\"\"\n" + std::string(1000, '(') + "\n\"\"\";", false, 0},
        // An unclosed literal ends at the line's end: the brackets after it count again.
        {"string s = \"open\n" + nested(257), true, 2},
        // Closing brackets never count below zero.
        {std::string(1000, ')') + nested(256), false, 0},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters, since some of the sources run to over a thousand.
        SCOPED_TRACE(c.text.substr(0, 40));
        const c_source_refusal r = check_source(c.text);
        EXPECT_EQ(r.refused, c.refused);
        if (c.refused) {
            EXPECT_EQ(r.row, c.row);
            EXPECT_EQ(r.text, "brackets nested deeper than 256");
        }
    }
}

// A source of exactly max_source_bytes passes. Two bytes more are refused, and the row is 1
// although the excess lies on the second line.
TEST(SourceLimits, ASourcePast16MiBIsRefused)
{
    std::string text(max_source_bytes, 'a');
    EXPECT_FALSE(check_source(text).refused);
    text += "\nb";
    const c_source_refusal r = check_source(text);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.row, 1);
    EXPECT_EQ(r.text, "source larger than 16 MiB");
}

// The level's label comes first, then section, row and text. An empty section leaves just the row
// in brackets, as in "(0)".
TEST(ScriptMessageLines, LevelSectionRowAndText)
{
    EXPECT_EQ(message_line_text(asMSGTYPE_ERROR, "a.qas", 3, "bad"), "[エラー ] a.qas(3): bad");
    EXPECT_EQ(message_line_text(asMSGTYPE_WARNING, "a.qas", 12, "odd"), "[警告 ] a.qas(12): odd");
    EXPECT_EQ(message_line_text(asMSGTYPE_INFORMATION, "", 0, "note"), "[INFO] (0): note");
}

} // namespace
