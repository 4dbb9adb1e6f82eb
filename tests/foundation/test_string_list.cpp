#include "foundation/string_list.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Lines = std::vector<std::string>;

template <class List>
Lines lines_of(const List& l)
{
    Lines out;
    for (int i = 0; i < l.size(); ++i)
        out.push_back(l.get(i));
    return out;
}

TEST(TextLineLists, TheTwoSplittingRulesDiffer)
{
    // The same text split by both classes: c_string_list treats every run of CR and LF as one
    // break and adds no empty last line; TStringList ends a line at each CR LF, lone CR and
    // lone LF, and always adds the piece after the last break.
    struct Case {
        std::string text;
        Lines dropping;  // c_string_list
        Lines keeping;   // TStringList
    };
    const std::string so = "\xE3\x82\xBD\\";  // a katakana followed by a backslash
    const Case cases[] = {
        {"a\r\n\r\nb", {"a", "b"}, {"a", "", "b"}},
        {"a\r\nb\r\n", {"a", "b"}, {"a", "b", ""}},
        {"a\n\rb", {"a", "b"}, {"a", "", "b"}},
        {"a\r\nb", {"a", "b"}, {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}, {"a", "b", "c"}},
        {"\nx", {"", "x"}, {"", "x"}},
        {"", {}, {""}},
        {"\r\n", {""}, {"", ""}},
        {so + "x\r\n" + so, {so + "x", so}, {so + "x", so}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        c_string_list dropping;
        dropping.add("replaced");
        dropping.set_text(c.text);
        EXPECT_EQ(lines_of(dropping), c.dropping);
        TStringList keeping;
        keeping.set_text(c.text);
        EXPECT_EQ(lines_of(keeping), c.keeping);
    }
    // TStringList appends; joining gives back a text whose breaks are all CR LF.
    TStringList t;
    t.set_text("a\r\n\r\nb\r\n");
    EXPECT_EQ(t.text(), "a\r\n\r\nb\r\n");
    t.set_text("c");
    EXPECT_EQ(lines_of(t), (Lines{"a", "", "b", "", "c"}));
}

TEST(TextLineLists, SplitAtASeparator)
{
    struct Case {
        const char* text;
        Lines lines;
    };
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},
        {",a", {"", "a"}},
        {"", {}},
        {"abc", {"abc"}},
    };
    for (const Case& c : cases) {
        c_string_list l;
        l.add("kept");
        l.add_split(c.text, ',');
        Lines expect{"kept"};
        expect.insert(expect.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines_of(l), expect) << c.text;
    }
}

TEST(TextLineLists, ListOperations)
{
    c_string_list l;
    l.add("a");
    l.add("b\r\nc");  // add takes the text as one line
    EXPECT_EQ(l.size(), 2);
    EXPECT_EQ(l.index_of("b\r\nc"), 1);
    EXPECT_EQ(l.index_of("c"), -1);
    EXPECT_EQ(l.text(), "a\r\nb\r\nc");

    TStringList t;
    t.add("a");
    t.add("b");
    t.add("a");
    EXPECT_EQ(t.index_of("a"), 0);
    EXPECT_EQ(t.text(), "a\r\nb\r\na");
    for (int bad : {-1, 3})
        EXPECT_EQ(qvtest::thrown_text([&] { t.remove_at(bad); }), "error");
    EXPECT_EQ(t.size(), 3);
    t.remove_at(1);
    EXPECT_EQ(lines_of(t), (Lines{"a", "a"}));
}

TEST(TextLineLists, LoadAndSaveTextFiles)
{
    qvtest::TempDir dir;
    std::string f = dir.program_path() + "\\sub\\list.txt";

    c_string_list l;
    l.add("one");
    l.add("");
    l.add("three");
    l.save(f);  // creates the folder
    EXPECT_EQ(qvtest::file_content(dir.path() + "/sub/list.txt"), "one\r\n\r\nthree");

    c_string_list again;
    again.add("old");
    again.load(f);  // replaces, drops the empty line
    EXPECT_EQ(lines_of(again), (Lines{"one", "three"}));
    again.load(dir.program_path() + "\\missing.txt");
    EXPECT_EQ(again.size(), 2);

    TStringList t;
    t.load(f);
    t.load(f);  // appends
    EXPECT_EQ(lines_of(t), (Lines{"one", "", "three", "one", "", "three"}));

    qvtest::put_file(dir.path() + "/empty.txt", "");
    c_string_list e1;
    e1.load(dir.program_path() + "\\empty.txt");
    EXPECT_EQ(e1.size(), 0);
    TStringList e2;
    e2.load(dir.program_path() + "\\empty.txt");
    EXPECT_EQ(lines_of(e2), (Lines{""}));
    e2.save(dir.program_path() + "\\empty2.txt");
    EXPECT_EQ(qvtest::size_on_disk(dir.path() + "/empty2.txt"), 0);

    EXPECT_EQ(qvtest::thrown_text([&] { l.save(dir.program_path() + "\\sub"); }), "open error");
}

} // namespace
