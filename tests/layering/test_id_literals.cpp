// The ids of the four vocabularies are written only in their tables (the rule and the files
// where a literal is the point: id_literal_scanner.h and .cpp).  The whole source is read
// here, and planted literals show what the scanner finds and what it leaves.
#include <gtest/gtest.h>

#include "id_literal_scanner.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using qvtest::id_literal_findings;

namespace {

std::string read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The source folders: the folders of the libraries in the layers file, with their subfolders.
std::vector<std::string> source_folders()
{
    std::set<std::string> folders;
    std::ifstream in(QV_LAYERS_FILE);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t a = line.find('|');
        if (a == std::string::npos)
            continue;
        const std::size_t b = line.find('|', a + 1);
        folders.insert(line.substr(a + 1, b - a - 1));
    }
    // A folder inside another is walked with it.
    std::vector<std::string> top;
    for (const std::string& f : folders)
        if (top.empty() || f.rfind(top.back() + "/", 0) != 0)
            top.push_back(f);
    return top;
}

TEST(IdLiterals, EveryIdOutsideItsTableIsNamedByTheTablesConstant)
{
    const fs::path root = QV_SOURCE_DIR;
    const std::vector<std::string> folders = source_folders();
    ASSERT_GT(folders.size(), 5u);
    // path -> text of every source, then the names their comments call tool ids.
    std::vector<std::pair<std::string, std::string>> sources;
    for (const std::string& folder : folders) {
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                sources.emplace_back(fs::relative(e.path(), root).generic_string(), read(e.path()));
        }
    }
    EXPECT_GT(sources.size(), 500u);
    std::set<std::string> documented;
    for (const auto& [path, text] : sources)
        documented.merge(qvtest::documented_tool_names(text));
    // The picture's edit holds the tool of the edit.
    EXPECT_EQ(documented.count("edit_mode"), 1u);
    std::vector<std::string> faults;
    for (const auto& [path, text] : sources)
        for (std::string& f : id_literal_findings(path, text, documented))
            faults.push_back(std::move(f));
    std::string text;
    for (const std::string& f : faults)
        text += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " id literals outside their tables:\n" << text;
}

// Planted literals of each vocabulary are found, ordinary numbers are not.
TEST(IdLiterals, APlantedIdIsFoundAndAnOrdinaryNumberIsNot)
{
    struct planted {
        const char* source;
        const char* finding; // "" for none
    };
    const planted cases[] = {
        // Command ids, in any context and either base.
        {"void f() { exec_command(33537); }", "x.cpp:1: 33537 (command id)"},
        {"constexpr int FREEHAND_COMMAND = 36001;", "x.cpp:1: 36001 (command id)"},
        {"const entry k[] = {\n  {34070, \"x\"},\n};", "x.cpp:2: 34070 (command id)"},
        {"int f(int id) {\n switch (id) {\n case 0x8C01: return 1;\n }\n}", "x.cpp:3: 0x8C01 (command id)"},
        {"int id = cond ? 35842 : 0;", "x.cpp:1: 35842 (command id)"},
        // Settings ids, in any context; numbers near them that no setting has are none.
        {"void f() { bind_param(30502); g_config->set_bool_param(30543, true); }",
         "x.cpp:1: 30502 (setting id)\nx.cpp:1: 30543 (setting id)"},
        {"constexpr int RULER_ANGLE = 30504;\nstd::string s = get_param_string(30701, \"\");",
         "x.cpp:1: 30504 (setting id)\nx.cpp:2: 30701 (setting id)"},
        {"int w = 30000, n = 10100, m = 30706, k = 20000;", ""},
        // Tool ids where they stand for a tool.
        {"bool f() { return get_effective_tool() == 4; }", "x.cpp:1: 4 (tool id)"},
        {"void f(c_key_data* r) { r->tool = 13; }", "x.cpp:1: 13 (tool id)"},
        {"void f() { engine->tool_id = 2; }", "x.cpp:1: 2 (tool id)"},
        {"void f() { app_set_tool(11); }", "x.cpp:1: 11 (tool id)"},
        {"void f(int tool_id) {\n switch (tool_id) {\n case 15:\n  break;\n }\n}", "x.cpp:3: 15 (tool id)"},
        {"constexpr int OPTION_TOOLS[] = {2, 3};", "x.cpp:1: 2 (tool id)\nx.cpp:1: 3 (tool id)"},
        {"const tool_command k_tools[] = {\n {CMD_BRUSH_TOOL, 2},\n};", "x.cpp:2: 2 (tool id)"},
        {"#define ERASER_TOOL 3", "x.cpp:1: 3 (tool id)"},
        // Brush types.
        {"bool f() { return bp::i(brush, BP_BRUSH_TYPE) == 201; }", "x.cpp:1: 201 (brush type id)"},
        {"void f() { brush.param_slots[BP_BRUSH_TYPE].i = 4; }", "x.cpp:1: 4 (brush type id)"},
        {"void f() { mgr->set_int_param(brush, BP_BRUSH_TYPE, 300); }", "x.cpp:1: 300 (brush type id)"},
        {"c_bt_x::c_bt_x() : c_brush_type(51) {}", "x.cpp:1: 51 (brush type id)"},
        // Brush parameters.
        {"constexpr int BRUSH_TYPE_PARAM = 22;", "x.cpp:1: 22 (brush parameter id)"},
        {"int f() { return get_brush_param(brush, 31); }", "x.cpp:1: 31 (brush parameter id)"},
        {"int f() { return brush.param_slots[16].i; }", "x.cpp:1: 16 (brush parameter id)"},
        {"void f() { list->brush_param_id = 25; }", "x.cpp:1: 25 (brush parameter id)"},
        // Ids under names of their own: what the name is compared with, switched over or given
        // elsewhere in the function says what it holds.
        {"bool f(int id) { return id == TOOL_BRUSH || id == 9; }", "x.cpp:1: 9 (tool id)"},
        {"void f(const c_brush& b) {\n int type = bp::i(b, BP_BRUSH_TYPE);\n if (type != 10) g();\n}",
         "x.cpp:3: 10 (brush type id)"},
        {"int f(int t) {\n switch (t) {\n case TOOL_HAND: return 1;\n case 7: return 2;\n }\n}",
         "x.cpp:4: 7 (tool id)"},
        {"void f(int k) {\n if (k == TOOL_ZOOM) g();\n k = 13;\n}", "x.cpp:3: 13 (tool id)"},
        {"int f(int p) {\n switch (p) {\n case BP_SIZE: return 1;\n case 31: return 2;\n }\n}",
         "x.cpp:4: 31 (brush parameter id)"},
        {"int effective_tool(int s, int held)\n{\n return s == 5 ? 6 : 3;\n}",
         "x.cpp:3: 6 (tool id)\nx.cpp:3: 3 (tool id)"},
        {"int kind(int id)\n{\n switch (id) {\n case BP_SIZE: return 1;\n }\n return id >= 48 && id <= 61;\n}",
         "x.cpp:6: 48 (brush parameter id)\nx.cpp:6: 61 (brush parameter id)"},
        // Ids handed on: to a function whose body gives its argument to one that takes ids, as an
        // element of a list it walks, or as a field of a table whose rows it hands on.
        {"void slider(int id, P* p) { s->set_param(id); }\nvoid g() {\n slider(28, page);\n}",
         "x.cpp:3: 28 (brush parameter id)"},
        {"void g() {\n auto from = [&](P* p, std::initializer_list<int> ids) {\n  for (int id : ids)\n"
         "   s->set_param(id);\n };\n from(page, {4, 5});\n}",
         "x.cpp:6: 4 (brush parameter id)\nx.cpp:6: 5 (brush parameter id)"},
        {"struct place { int k; int id, x; };\nconst place ROWS[] = {\n {1, 22, 80},\n};\n"
         "void g() { for (const place& p : ROWS) s->set_param(p.id); }",
         "x.cpp:3: 22 (brush parameter id)"},
        {"void use(int tool) {}\nvoid g() { use(TOOL_BRUSH); use(9); }", "x.cpp:2: 9 (tool id)"},
        {"int effective_tool(int s, int held)\n{\n if (held == 40)\n  return s;\n return held;\n}",
         "x.cpp:3: 40 (tool id)"},
        {"constexpr int TAG_BLEND = 8;\nvoid f(int tag) {\n switch (tag) {\n case TAG_BLEND: break;\n"
         " default: mgr.find_param(tag);\n }\n}",
         "x.cpp:1: 8 (brush parameter id)"},
        {"constexpr int FILL_MODE = 34;\nvoid f() { e->begin_paint(pic, view, FILL_MODE); }", "x.cpp:1: 34 (tool id)"},
        // A tool parameter named so takes tools in every call; a branch beside a tool is one.
        {"void fill_for(const S& s, int tool) { g(s); }\nvoid h() { fill_for(a, 15); }", "x.cpp:2: 15 (tool id)"},
        {"B* f(bool own, int tool) { return brush_of(own ? tool : 2); }", "x.cpp:1: 2 (tool id)"},
        {"void f(bool a) { k = a ? TOOL_BRUSH : 8; }", "x.cpp:1: 8 (tool id)"},
        // ... but only in that function, and a brush parameter's value is no parameter id.
        {"void f(int id) { if (id == TOOL_BRUSH) g(); }\nvoid h(int id) { if (id == 9) g(); }", ""},
        {"void f(const c_brush& b) { int size = get_brush_param(b, BP_SIZE); if (size == 20) g(); }", ""},
        {"int f(int s) { switch (s) { case MODE_A: return 1; case 7: return 2; } return 0; }", ""},
        {"void f(int id) { write_byte(out, id); s->set_param(id); }\nvoid g() { write_byte(out, 9); }", ""},
        // Ordinary numbers: sizes, counts, values of a named parameter, settings, comments and
        // texts.
        {"int tool_outline_green = 20; int set_tool = 1; int n = 2 + 13;", ""},
        {"void f() { set_int_param(brush, BP_OPACITY, 32); resize(33, 35); }", ""},
        {"int f(int i) { return i == 2 ? 15 : 4; }", ""},
        {"int f(bool a, int count) { return g(a ? 2 : count); }", ""},
        {"void f(P* pic) { if (pic->edit_mode == 5) g(); }", ""},
        {"// exec_command(33537)\nconst char* s = \"33537\"; /* 36001 */", ""},
        {"double d = 33537.5; int big = 40000; int small = 32767;", ""},
        {"switch (mode) {\n case 2: break;\n}", ""},
    };
    for (const planted& c : cases) {
        std::string got;
        for (const std::string& f : id_literal_findings("x.cpp", c.source))
            got += (got.empty() ? "" : "\n") + f;
        EXPECT_EQ(got, c.finding) << c.source;
    }
    // Names documented as holding a tool id, read in any file, and what they are given to.
    const std::set<std::string> documented{"edit_mode"};
    const planted documented_cases[] = {
        {"void f(P* pic) { if (pic->edit_mode == 5) g(); }", "x.cpp:1: 5 (tool id)"},
        {"void f(P* pic) {\n const int edit = pic->edit_mode;\n if (edit != 5 && edit != 6) g();\n}",
         "x.cpp:3: 5 (tool id)\nx.cpp:3: 6 (tool id)"},
        {"void f(P* pic) { st.mode = pic->edit_mode; }\nvoid g() { if (st.mode == 5 || st.mode == 6) h(); }",
         "x.cpp:2: 5 (tool id)\nx.cpp:2: 6 (tool id)"},
        {"void f(P* pic) { const int mode = pic->edit_mode; }\nvoid g(int mode) { if (mode == 2) h(); }", ""},
    };
    for (const planted& c : documented_cases) {
        std::string got;
        for (const std::string& f : id_literal_findings("x.cpp", c.source, documented))
            got += (got.empty() ? "" : "\n") + f;
        EXPECT_EQ(got, c.finding) << c.source;
    }
    // The tables themselves, and the listed numbers of a file, are left alone.
    EXPECT_TRUE(id_literal_findings("seams/app/command_ids.h", "X(UNDO, 33537, ...)").empty());
    EXPECT_TRUE(id_literal_findings("raster/blend_kernels_sse2.h", "int a = 0x8888;").empty());
    EXPECT_FALSE(id_literal_findings("raster/blend_kernels_sse2.h", "int a = 0x8889;").empty());
    EXPECT_TRUE(id_literal_findings("scripting/remote_protocol.h", "constexpr int CODE_ECHO = 10101;").empty());
    EXPECT_FALSE(id_literal_findings("scripting/remote_protocol.h", "constexpr int CODE_X = 10103;").empty());
}

// What a comment calls a tool id: on the declaration's line or right above it, an integer field
// or variable.
TEST(IdLiterals, ANameIsAToolIdWhereItsDeclarationsCommentSaysSo)
{
    const struct {
        const char* source;
        std::set<std::string> names;
    } cases[] = {
        {"struct P {\n    int edit_mode = 0;   // tool id of the open edit; 0 when none\n};", {"edit_mode"}},
        {"    // A tool id, 0 any tool, or one of the groups above.\n    int tool = 0;\n    int target = 0;",
         {"tool"}},
        {"// The first line.\n// Its tool id.\nstd::uint8_t held{0};", {"held"}},
        {"// The tool ids of the box.\nint count = 0;\nint mode = 0; // the stroke mode\n", {}},
        {"// A tool id.\n\nint after_blank = 0;", {}},
        {"// A paint operation with this mode (tool id).\nvirtual void begin_paint(int mode) {}", {}},
        {"int a = 0; const char* s = \"// tool id\";", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qvtest::documented_tool_names(c.source), c.names) << c.source;
}

} // namespace
