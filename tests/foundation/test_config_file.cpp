/*
 * Exercises the key=value settings store from raw bytes on disk to typed values in memory. The
 * tests write exact file contents or set entries, run one load, save or conversion, then compare
 * the whole sorted entry list, so a lost, extra or misplaced entry shows up. Binary inputs are
 * assembled from small little-endian helpers, and message boxes are recorded instead of shown.
 * Files are named twice, in the program's backslash form for the code under test and in the
 * system's form for the helpers. The numbered-parameter test also registers a global settings
 * pointer, which it must clear before its local object dies.
 */
#include "foundation/config_files.h"
#include "seams/app/show_message.h"
#include "tests/support/app_fixture.h"
#include "foundation/config_file.h"
#include "foundation/stream.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/test_support.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using paint::c_config_file;

// Captures the message boxes shown while it lives.
struct MessageCapture {
    // The handler keeps a pointer to this object, so an instance must stay where it was built; a
    // copy would go on recording into the original.
    MessageCapture()
    {
        // One push to each list per message keeps the three lists parallel: index i describes the
        // same box in all of them.
        app.on_message = [this](const std::string& caption, const std::string& text, int flags) {
            captions.push_back(caption);
            texts.push_back(text);
            styles.push_back(flags);
            return true;
        };
    }
    qvtest::AppSeams app;
    std::vector<std::string> captions, texts;
    std::vector<int> styles;
};

// Lowest byte first. The cast to unsigned lets negative values through as their bit pattern: -5
// becomes FB FF FF FF.
std::string le32(int v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(static_cast<unsigned>(v) >> (8 * i));
    return s;
}

// A string in the binary format is a four-byte length followed by the raw bytes with no
// terminator, so "k" becomes 01 00 00 00 6B.
std::string str(const std::string& s)
{
    return le32(static_cast<int>(s.size())) + s;
}

// Flattens the entries in the container's own order, so comparing two results checks order as well
// as content.
std::vector<std::pair<std::string, std::string>> entries_of(const c_config_file& f)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : f.entries())
        out.emplace_back(e.second->key, e.second->value);
    return out;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(SettingsFile, ParseTable)
{
    struct Case {
        const char* line;
        bool stored;
        const char* key;
        const char* value;
    };
    // The first "=" divides key from value, which is why "k=1=2" keeps "1=2" as its value. A case
    // with stored set to false must leave the object empty.
    const Case cases[] = {
        {"#k=v", false, "", ""},                       // a comment holding "="
        {"  key  = a b ", true, "key", " a b "},       // key trimmed, value raw
        {"word", false, "", ""},                       // no "="
        {"k=1=2", true, "k", "1=2"},
        {" #x=1", true, "#x", "1"},                    // a comment only at the first byte
        {"=v", true, "", "v"},                         // an empty key is a key
        {"\tt\t=", true, "t", ""},
        {"\xE3\x82\xBD=\xE3\x82\xBD\\", true, "\xE3\x82\xBD", "\xE3\x82\xBD\\"},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps the size checks below independent of earlier lines.
        c_config_file f(700);
        f.parse_line(c.line);
        SCOPED_TRACE(c.line);
        if (!c.stored) {
            EXPECT_EQ(f.size(), 0);
            continue;
        }
        ASSERT_EQ(f.size(), 1);
        // A fatal check, because the next line dereferences the result.
        ASSERT_NE(f.find(c.key), nullptr);
        EXPECT_EQ(f.find(c.key)->value, c.value);
    }
}

TEST(SettingsFile, LoadsAFileWithAnyLineBreaks)
{
    qvtest::TempDir dir;
    // The last line has no line break and must still be read.
    qvtest::put_file(dir.path() + "/a.cfg", "#c=1\r\n  key  = a b \r\nword\r\nk=1=2");
    c_config_file f(700);
    EXPECT_FALSE(f.load(dir.program_path() + "\\missing.cfg"));
    EXPECT_FALSE(f.is_loaded());
    EXPECT_TRUE(f.load(dir.program_path() + "\\a.cfg"));
    EXPECT_TRUE(f.is_loaded());
    // The comment and the line without "=" leave no entry, and "k" sorts before "key" because it
    // is a prefix of it.
    EXPECT_EQ(entries_of(f), (Pairs{{"k", "1=2"}, {"key", " a b "}}));

    // Covers CR LF, a lone CR, a lone LF and blank lines, which add nothing. The key x comes
    // twice, and the later value 4 wins.
    qvtest::put_file(dir.path() + "/b.cfg", "x=1\r\ry=2\n\nz=3\r\n\r\nx=4\n");
    c_config_file g(700);
    // Loading merges into what is already there: "kept" survives because the file lacks it, while
    // "y" is replaced by the file's 2.
    g.set("kept", "yes");
    g.set("y", "old");
    g.load(dir.program_path() + "\\b.cfg");
    EXPECT_EQ(entries_of(g), (Pairs{{"kept", "yes"}, {"x", "4"}, {"y", "2"}, {"z", "3"}}));
}

TEST(SettingsFile, SavesInKeyByteOrder)
{
    qvtest::TempDir dir;
    c_config_file f(700);
    f.set("b", "2");
    f.set("a", "1");
    f.set("B", "3");
    f.set("\xE3\x82\xBD", "4");  // bytes above 0x7F sort last
    f.set_int("n30001", -5);
    // Doubles are written with 17 significant digits so they read back exactly, hence
    // 0.10000000000000001 in the file.
    f.set_double("d", 0.1);
    f.set_string("b", "22");
    std::string path = dir.program_path() + "\\config\\qv.cfg";
    f.save(path);
    // CR LF stands between entries but not after the last. "B" (0x42) comes before "a" (0x61)
    // because the order ignores letter case rules.
    EXPECT_EQ(qvtest::file_content(dir.path() + "/config/qv.cfg"),
              "B=3\r\na=1\r\nb=22\r\nd=0.10000000000000001\r\nn30001=-5\r\n\xE3\x82\xBD=4");

    c_config_file back(700);
    back.load(path);
    EXPECT_EQ(entries_of(back), entries_of(f));
    c_config_file empty(700);
    // Saving no entries over the earlier file must empty it; otherwise the old settings would
    // return on the next load.
    empty.save(path);
    EXPECT_EQ(qvtest::size_on_disk(dir.path() + "/config/qv.cfg"), 0);
}

TEST(SettingsFile, TypedValues)
{
    c_config_file f(700);
    f.set("n", "20");
    f.set("blank", "20 ");
    f.set("word", "abc");
    f.set("two", "2");
    f.set("minus", "-1");
    f.set("zero", "0");
    f.set("half", "0.5");
    EXPECT_EQ(f.get_int("n", 1), 20);
    EXPECT_EQ(f.get_int("absent", 7), 7);
    // The conversion must consume the whole text, so the trailing blank in "20 " is an error and
    // not ignored. An absent key gives the default, but a malformed one throws.
    EXPECT_THROW(f.get_int("blank", 1), boost::bad_lexical_cast);
    EXPECT_THROW(f.get_int("half", 1), boost::bad_lexical_cast);
    EXPECT_THROW(f.get_double("word", 1), boost::bad_lexical_cast);
    EXPECT_EQ(f.get_double("half", 0), 0.5);
    EXPECT_EQ(f.get_string("word", "d"), "abc");
    EXPECT_EQ(f.get_string("absent", "d"), "d");
    // A stored number is true when it is not zero, so 2 and -1 both count as true.
    EXPECT_TRUE(f.get_bool("two", false));
    EXPECT_TRUE(f.get_bool("minus", false));
    EXPECT_FALSE(f.get_bool("zero", true));
    EXPECT_TRUE(f.get_bool("absent", true));

    // Restoring settings keeps the default for a malformed value instead of failing.
    EXPECT_EQ(f.get_int_or("blank", 100), 100);
    EXPECT_EQ(f.get_int_or("n", 100), 20);
    EXPECT_EQ(f.get_double_or("word", 2.5), 2.5);
    EXPECT_EQ(f.get_double_or("half", 2.5), 0.5);
    EXPECT_TRUE(f.get_bool_or("word", true));
    EXPECT_FALSE(f.get_bool_or("zero", true));

    int v = 5;
    f.exchange_int("absent", v);  // reading: an absent key keeps the variable
    EXPECT_EQ(v, 5);
    f.exchange_int("n", v);
    EXPECT_EQ(v, 20);
    // The flag reverses the direction of the exchange calls: from here they write the variable
    // into the settings, so one call site can serve both loading and saving.
    f.store = true;
    v = 33;
    f.exchange_int("stored", v);
    EXPECT_EQ(f.get_string("stored", ""), "33");

    // The free functions accept a null settings object: getters return the default and setters do
    // nothing.
    EXPECT_EQ(config_get_int(nullptr, "n", 4), 4);
    EXPECT_EQ(config_get_string(nullptr, "n", "x"), "x");
    EXPECT_EQ(config_get_double(&f, "half", 0), 0.5);
    config_set_int(nullptr, "n", 1);  // nothing happens
    config_set_string(&f, "s", "t");
    config_set_double(&f, "dd", 1.25);
    EXPECT_EQ(f.get_string("s", ""), "t");
    EXPECT_EQ(f.get_string("dd", ""), "1.25");
}

TEST(SettingsFile, NumberedTextValuesInTheMainFile)
{
    // These calls must run before a settings object is registered, since they check the behaviour
    // without one.
    EXPECT_EQ(get_param_string(30701, "none"), "none");  // no settings object
    EXPECT_EQ(find_param_entry(30701), nullptr);
    set_param_string(30701, "ignored");

    c_config_file main(700);
    paint::set_app_config_files(&main, nullptr);
    // The number becomes the key "n" plus its digits, so 30701 is stored under "n30701".
    set_param_string(30701, "C:\\pictures");
    EXPECT_EQ(main.get_string("n30701", ""), "C:\\pictures");
    EXPECT_EQ(get_param_string(30701, "none"), "C:\\pictures");
    ASSERT_NE(find_param_entry(30701), nullptr);
    EXPECT_EQ(find_param_entry(30701)->value, "C:\\pictures");
    // The registered pointer refers to a local object, so it is cleared before that object goes
    // out of scope.
    paint::set_app_config_files(nullptr, nullptr);
}

TEST(SettingsFile, ParameterText)
{
    c_config_file f(377);
    EXPECT_EQ(f.to_param_string(), "");
    f.set("a", "1");
    EXPECT_EQ(f.to_param_string(), "a=1");
    for (char k = 'b'; k <= 'f'; ++k)
        f.set(std::string(1, k), std::to_string(k - 'a' + 1));
    // The first entry has a line to itself and the next five share one, joined by "|". A seventh
    // entry therefore starts a third line.
    EXPECT_EQ(f.to_param_string(), "a=1\r\nb=2|c=3|d=4|e=5|f=6");
    f.set("g", "7");
    EXPECT_EQ(f.to_param_string(), "a=1\r\nb=2|c=3|d=4|e=5|f=6\r\ng=7");
    // In the quoted form each later line begins with "|" inside its quotes, so joining the quoted
    // pieces gives one list with every separator in place.
    EXPECT_EQ(f.to_param_string(true), "\"a=1\"\r\n\"|b=2|c=3|d=4|e=5|f=6\"\r\n\"|g=7\"");

    // The text parses back into the same entries (the brush-text reader splits at CR, LF, "|").
    c_config_file back(379);
    std::string text = f.to_param_string();
    std::string piece;
    // The added line feed flushes the last piece. CR LF yields an empty piece between its two
    // characters, which is harmless because text without "=" stores nothing.
    for (char c : text + "\n") {
        if (c == '\r' || c == '\n' || c == '|') {
            back.parse_line(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    EXPECT_EQ(entries_of(back), entries_of(f));
}

TEST(SettingsFile, BinaryOptionsFile)
{
    qvtest::TempDir dir;
    std::string path = dir.program_path() + "\\qvconfig\\qvconfig.cfgb";
    mkdir((dir.path() + "/qvconfig").c_str(), 0777);
    std::string sys = dir.path() + "/qvconfig/qvconfig.cfgb";
    MessageCapture messages;

    c_config_file f(703);
    EXPECT_FALSE(f.load_binary(dir.program_path() + "\\missing.cfgb"));
    // A missing file is an ordinary failure and shows no message, unlike a file that exists but
    // cannot be read properly.
    EXPECT_TRUE(messages.texts.empty());

    // The layout is version 1, a pair count, then that many key and value strings. The repeated
    // key takes its later value, and bytes after the third pair are ignored.
    qvtest::put_file(sys, le32(1) + le32(3) + str("create_bak_file") + str("0") + str("bak_file_folder")
                              + str("C:\\b") + str("create_bak_file") + str("1") + "trailing bytes");
    EXPECT_TRUE(f.load_binary(path));
    EXPECT_TRUE(f.is_loaded());
    EXPECT_EQ(entries_of(f), (Pairs{{"bak_file_folder", "C:\\b"}, {"create_bak_file", "1"}}));

    qvtest::put_file(sys, le32(1) + le32(0));
    c_config_file empty(703);
    EXPECT_TRUE(empty.load_binary(path));
    EXPECT_EQ(empty.size(), 0);
    EXPECT_TRUE(messages.texts.empty());

    // Any pair read despite the unknown version would show up in the size check below.
    qvtest::put_file(sys, le32(2) + le32(1) + str("k") + str("v"));
    c_config_file v2(703);
    EXPECT_FALSE(v2.load_binary(path));
    EXPECT_FALSE(v2.is_loaded());
    EXPECT_EQ(v2.size(), 0);
    ASSERT_EQ(messages.texts.size(), 1u);
    // The path as a person reads it here.
    EXPECT_EQ(messages.texts[0], "読み込みエラー " + sys);
    EXPECT_EQ(messages.captions[0], paint::product_title());
    EXPECT_EQ(messages.styles[0], 0);

    // Truncated inside the second pair: the first stays, the message has no space.
    qvtest::put_file(sys, le32(1) + le32(2) + str("a") + str("1") + str("b") + le32(50) + "xx");
    c_config_file cut(703);
    EXPECT_FALSE(cut.load_binary(path));
    EXPECT_FALSE(cut.is_loaded());
    EXPECT_EQ(entries_of(cut), (Pairs{{"a", "1"}}));
    ASSERT_EQ(messages.texts.size(), 2u);
    EXPECT_EQ(messages.texts[1], "読み込みエラー" + sys);
}

// Truncated and random bytes: every reader ends cleanly with its own error, never reads past
// the file or allocates what a length merely claims.
TEST(SettingsFile, BinaryReadersSurviveTruncatedAndRandomBytes)
{
    qvtest::TempDir dir;
    std::string path = dir.program_path() + "\\f.cfgb";
    std::string sys = dir.path() + "/f.cfgb";
    MessageCapture messages;

    // The good file has 36 bytes, so the loop below makes 36 cuts, from 0 to 35 bytes; the
    // complete file is not among them.
    const std::string good = le32(1) + le32(2) + str("key") + str("value") + str("k2") + str("v2");
    std::vector<std::string> inputs;
    for (size_t n = 0; n < good.size(); ++n)
        inputs.push_back(good.substr(0, n));  // every truncation
    // Four hostile headers: a huge count with one pair behind it, a huge key length, a huge value
    // length, and a negative count.
    inputs.push_back(le32(1) + le32(0x7FFFFFFF) + str("a") + str("b"));
    inputs.push_back(le32(1) + le32(1) + le32(0x7FFFFFFF) + "abc");
    inputs.push_back(le32(1) + le32(1) + str("k") + le32(0x40000000));
    inputs.push_back(le32(1) + le32(-5));
    // The fixed seed repeats the same inputs on each run, so a failing case can be reproduced.
    std::mt19937 rng(11);
    for (int i = 0; i < 200; ++i) {
        std::string bytes(rng() % 40, '\0');
        // Roughly a quarter of the bytes are forced to 0xFF, which makes very large and negative
        // lengths more frequent.
        for (char& c : bytes)
            c = static_cast<char>(rng() % 4 == 0 ? 0xFF : rng());
        if (i % 2)
            bytes = le32(1) + bytes;  // past the version check
        inputs.push_back(bytes);
    }

    for (const std::string& bytes : inputs) {
        qvtest::put_file(sys, bytes);
        // The count before the load is the reference: success must add no message, and failure
        // must add at least one.
        size_t shown = messages.texts.size();
        c_config_file f(703);
        bool ok = false;
        EXPECT_NO_THROW(ok = f.load_binary(path));
        EXPECT_EQ(ok, messages.texts.size() == shown) << "a failure shows its message";
        if (!ok) {
            EXPECT_NE(messages.texts.back().find("読み込みエラー"), std::string::npos);
        }

        // The stream readers end in "load error" at the latest at the end of the file.
        c_read_stream r(path);
        // The loop has no exit but an exception. The single-byte read guarantees progress even
        // when the strings are empty, so the end of the file is reached.
        std::string t = qvtest::thrown_text([&] {
            for (;;) {
                stream_read_string(r);
                stream_read_double(r);
                r.read_byte();
            }
        });
        EXPECT_EQ(t, "load error");
        EXPECT_LE(r.tell(), static_cast<int>(bytes.size()));
    }
}

TEST(ConfigFile, APointIsTwoDoublesEachFallingBackOnItsOwn)
{
    c_config_file file(0);
    // The point is stored under two keys, the name followed by ".x" and ".y", which is why the
    // entries below can be set by hand.
    paint::save_point_setting(&file, "mirror", c_dpoint(12.5, -3));
    c_dpoint p = paint::load_point_setting(&file, "mirror", c_dpoint(1, 2));
    EXPECT_EQ(p.x, 12.5);
    EXPECT_EQ(p.y, -3);
    // A missing or damaged coordinate takes the default's.
    file.set_string("half.x", "7");
    file.set_string("bad.x", "seven");
    file.set_string("bad.y", "4");
    // "half" has no y, so y comes from the default (1, 2) while x stays 7. For "bad", the text
    // "seven" fails and only x falls back.
    p = paint::load_point_setting(&file, "half", c_dpoint(1, 2));
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 2);
    p = paint::load_point_setting(&file, "bad", c_dpoint(1, 2));
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 4);
    p = paint::load_point_setting(nullptr, "mirror", c_dpoint(1, 2));
    EXPECT_EQ(p.x, 1);
    paint::save_point_setting(nullptr, "mirror", p); // nothing
}

} // namespace
