// The ids of the four vocabularies are written only in their tables: command ids in
// seams/app/command_ids.h, tool ids in seams/app/tool_table.h, brush type ids in
// brush/brush_type_ids.h and brush parameter ids in brush/brush_params.h.  Everywhere else in
// the source folders an id is named by the table's constant, so that the table is the one
// place where an id can be looked up, changed or found unused.
//
// The rule, read from the tokens of each .cpp and .h file (comments and string literals left
// out, integer literals only):
//  - command ids are 0x8000 + n with the block in the high byte: the blocks of the table, 0x81 to
//    0x91, hold the values 33024 to 37375, which ordinary code has no use for.  Any literal in
//    that range is a command id, whatever its context;
//  - tool, brush type and brush parameter ids are small numbers, so a literal counts only where
//    it stands for an id of the vocabulary: compared with (==, !=) or assigned to something whose
//    name says so, a `case` label of a switch over such a thing, an argument of a call of a
//    function whose name says so, an element of an initialiser of a table whose name says so,
//    the index of a parameter slot array, or the value of a #define of such a name.  The name
//    that counts is the last one of the operand (`r.tool`, `get_effective_tool()`,
//    `engine->tool_id`): its last word is "tool" or "tools" ("tool_id", "tool_kind"), or for
//    parameters "param", "params" or "param_id", for brush types it names a type and a brush
//    (`brush_type`, `c_brush_type`), or the operand reads the brush type parameter itself
//    (`bp::i(brush, BP_BRUSH_TYPE) == 201`).  A call that already names its parameter by the
//    table's constant (BP_...) passes the values after it as values, except after BP_BRUSH_TYPE,
//    where they are brush types.
// The files where a literal is the point are listed below with the reason.
#include <gtest/gtest.h>

#include "brush/brush_params.h"
#include "brush/brush_type_ids.h"
#include "seams/app/command_ids.h"
#include "seams/app/tool_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The values 0x8100 to 0x91FF: the command blocks.
constexpr long long COMMAND_RANGE_FIRST = 0x8100;
constexpr long long COMMAND_RANGE_LAST = 0x91FF;

// Where a literal is the point: the tables themselves, and numbers that are no ids.
struct allowed_literal {
    const char* file;
    long long value; // -1: every literal of the file
    const char* reason;
};
const allowed_literal k_allowed[] = {
    {"seams/app/command_ids.h", -1, "the command table"},
    {"seams/app/tool_table.h", -1, "the tool table"},
    {"brush/brush_type_ids.h", -1, "the brush type table"},
    {"brush/brush_params.h", -1, "the brush parameter table"},
    {"raster/blend_kernels_sse2.h", 0x8888, "a bit pattern of alpha lanes"},
};

// ---- Tokens -------------------------------------------------------------------------------------

struct token {
    enum kind_t { IDENT, NUMBER, PUNCT } kind;
    std::string text;
    long long value = 0; // NUMBER: the integer's value, -1 for a floating literal
    int line = 0;
};

bool ident_start(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool ident_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

long long number_value(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
    const bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (!hex && (text.find('.') != std::string::npos || text.find_first_of("eE") != std::string::npos))
        return -1;
    while (!text.empty() && std::strchr("uUlLzZ", text.back()))
        text.pop_back();
    try {
        if (hex)
            return std::stoll(text.substr(2), nullptr, 16);
        if (text.size() > 1 && (text[1] == 'b' || text[1] == 'B'))
            return std::stoll(text.substr(2), nullptr, 2);
        if (text.size() > 1 && text[0] == '0')
            return std::stoll(text, nullptr, 8);
        return std::stoll(text, nullptr, 10);
    } catch (...) {
        return -1;
    }
}

// The tokens of a C++ source: comments, string and character literals and #include lines are
// left out.
std::vector<token> tokenize(const std::string& s)
{
    static const char* const k_two[] = {"::", "->", "==", "!=", "<=", ">=", "&&", "||", "<<", ">>",
                                        "+=", "-=", "*=", "/=", "|=", "&=", "^=", "++", "--"};
    std::vector<token> out;
    int line = 1;
    bool line_start = true;
    std::size_t i = 0;
    const std::size_t n = s.size();
    auto skip_to = [&](std::size_t end) {
        for (; i < end && i < n; ++i)
            line += s[i] == '\n';
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line, ++i, line_start = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (line_start && c == '#') {
            std::size_t j = s.find_first_not_of(" \t", i + 1);
            if (j != std::string::npos && s.compare(j, 7, "include") == 0) {
                skip_to(s.find('\n', i) == std::string::npos ? n : s.find('\n', i));
                continue;
            }
        }
        line_start = false;
        if (s.compare(i, 2, "//") == 0) {
            const std::size_t end = s.find('\n', i);
            skip_to(end == std::string::npos ? n : end);
            continue;
        }
        if (s.compare(i, 2, "/*") == 0) {
            const std::size_t end = s.find("*/", i + 2);
            skip_to(end == std::string::npos ? n : end + 2);
            continue;
        }
        if (ident_start(c)) {
            std::size_t j = i;
            while (j < n && ident_char(s[j]))
                ++j;
            const std::string word = s.substr(i, j - i);
            // A raw string: R"delimiter( ... )delimiter".
            if (j < n && s[j] == '"' && !word.empty() && word.back() == 'R' &&
                (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
                const std::size_t open = s.find('(', j);
                const std::string close = ")" + s.substr(j + 1, open - j - 1) + "\"";
                const std::size_t end = s.find(close, open);
                skip_to(end == std::string::npos ? n : end + close.size());
                continue;
            }
            if (j < n && (s[j] == '"' || s[j] == '\'') && (word == "u8" || word == "u" || word == "U" || word == "L")) {
                i = j;
                continue;
            }
            out.push_back({token::IDENT, word, 0, line});
            i = j;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t j = i;
            while (j < n) {
                const char d = s[j];
                if (ident_char(d) || d == '.') {
                    ++j;
                } else if (d == '\'' && j + 1 < n && ident_char(s[j + 1])) {
                    ++j;
                } else if ((d == '+' || d == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E' || s[j - 1] == 'p' ||
                                                      s[j - 1] == 'P') &&
                           !(s[i] == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X'))) {
                    ++j;
                } else {
                    break;
                }
            }
            const std::string text = s.substr(i, j - i);
            out.push_back({token::NUMBER, text, number_value(text), line});
            i = j;
            continue;
        }
        if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            while (j < n && s[j] != c && s[j] != '\n') {
                if (s[j] == '\\')
                    ++j;
                ++j;
            }
            skip_to(j + 1);
            continue;
        }
        std::string p(1, c);
        for (const char* two : k_two)
            if (s.compare(i, 2, two) == 0)
                p = two;
        out.push_back({token::PUNCT, p, 0, line});
        i += p.size();
    }
    return out;
}

// ---- Names --------------------------------------------------------------------------------------

// The words of a name, lower case: "get_effective_tool" -> get, effective, tool; "CToolBox" ->
// c, tool, box.
std::vector<std::string> words(const std::string& name)
{
    std::vector<std::string> out;
    std::string word;
    for (std::size_t k = 0; k < name.size(); ++k) {
        const char c = name[k];
        const bool upper = std::isupper(static_cast<unsigned char>(c));
        const bool starts = upper && k > 0 && std::islower(static_cast<unsigned char>(name[k - 1]));
        if (c == '_' || starts) {
            if (!word.empty())
                out.push_back(word);
            word.clear();
            if (c == '_')
                continue;
        }
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!word.empty())
        out.push_back(word);
    return out;
}

bool has_word(const std::vector<std::string>& w, const char* word)
{
    return std::find(w.begin(), w.end(), word) != w.end();
}

bool last_word_in(const std::vector<std::string>& w, std::initializer_list<const char*> set)
{
    if (w.empty())
        return false;
    for (const char* s : set)
        if (w.back() == s)
            return true;
    return false;
}

// A name that holds or returns a tool id: "tool", "tool_id", "get_effective_tool", "k_tools".
bool names_a_tool(const std::string& name)
{
    const std::vector<std::string> w = words(name);
    if (last_word_in(w, {"tool", "tools"}))
        return true;
    return w.size() >= 2 && w[w.size() - 2] == "tool" && last_word_in(w, {"id", "ids", "kind"});
}

// A function that takes a tool id: "app_set_tool", "make_tool_button", "tool_cursor".
bool takes_a_tool(const std::string& name)
{
    const std::vector<std::string> w = words(name);
    return has_word(w, "tool") || has_word(w, "tools");
}

// A name of a brush type: "brush_type", "c_brush_type", "find_brush_type".
bool names_a_brush_type(const std::string& name)
{
    const std::vector<std::string> w = words(name);
    return has_word(w, "type") && (has_word(w, "brush") || has_word(w, "bt"));
}

// A name that holds a parameter id or a list of them: "brush_param_id", "k_slider_params".
bool names_a_param(const std::string& name)
{
    const std::vector<std::string> w = words(name);
    if (!has_word(w, "param") && !has_word(w, "params") && !has_word(w, "prm"))
        return false;
    return last_word_in(w, {"param", "params", "prm", "id", "ids"});
}

// A function that takes a parameter id: "get_brush_param", "set_int_param", "param_slider".
bool takes_a_param(const std::string& name)
{
    const std::vector<std::string> w = words(name);
    return has_word(w, "param") || has_word(w, "slot");
}

// An array indexed by parameter id: "param_slots".
bool indexed_by_param(const std::string& name)
{
    const std::vector<std::string> w = words(name);
    return has_word(w, "param") && (has_word(w, "slots") || has_word(w, "slot"));
}

bool is_keyword(const std::string& s)
{
    static const std::set<std::string> k{"if",       "while",  "for",    "switch",  "return", "sizeof", "case",
                                         "alignof",  "decltype", "catch", "static_assert", "noexcept", "new",
                                         "delete",   "throw"};
    return k.count(s) != 0;
}

// ---- The scanner --------------------------------------------------------------------------------

enum vocabulary { COMMAND, TOOL, BRUSH_TYPE, BRUSH_PARAM };

const char* vocabulary_name(vocabulary v)
{
    switch (v) {
    case COMMAND: return "command id";
    case TOOL: return "tool id";
    case BRUSH_TYPE: return "brush type id";
    case BRUSH_PARAM: return "brush parameter id";
    }
    return "";
}

struct id_sets {
    std::set<long long> tools, brush_types, brush_params;
};

const id_sets& table_ids()
{
    static const id_sets sets = [] {
        id_sets s;
        for (const paint::tool_row& row : paint::TOOL_ROWS)
            s.tools.insert(row.id);
        for (const paint::brush_type_row& row : paint::BRUSH_TYPE_ROWS)
            s.brush_types.insert(row.id);
        for (const paint::brush_param_row& row : paint::BRUSH_PARAM_ROWS)
            s.brush_params.insert(row.id);
        return s;
    }();
    return sets;
}

// What an operand reads: the last name at its top level, whether that is called, and every name
// in it.
struct operand {
    std::string last;
    bool called = false;
    std::vector<std::string> names;
    bool reads(const char* name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
};

class scanner {
public:
    explicit scanner(const std::string& source) : t(tokenize(source))
    {
        match.assign(t.size(), -1);
        parent.assign(t.size(), -1);
        std::vector<int> open;
        for (int k = 0; k < static_cast<int>(t.size()); ++k) {
            parent[k] = open.empty() ? -1 : open.back();
            if (t[k].kind != token::PUNCT)
                continue;
            const std::string& p = t[k].text;
            if (p == "(" || p == "[" || p == "{") {
                open.push_back(k);
            } else if ((p == ")" || p == "]" || p == "}") && !open.empty()) {
                match[k] = open.back();
                match[open.back()] = k;
                open.pop_back();
                parent[k] = open.empty() ? -1 : open.back();
            }
        }
    }

    // "line: literal (vocabulary)" for every id literal.
    std::vector<std::pair<int, std::string>> findings(long long allowed_value)
    {
        std::vector<std::pair<int, std::string>> out;
        const id_sets& ids = table_ids();
        for (int k = 0; k < static_cast<int>(t.size()); ++k) {
            if (t[k].kind != token::NUMBER || t[k].value < 0 || t[k].value == allowed_value)
                continue;
            const long long v = t[k].value;
            std::vector<vocabulary> found;
            if (v >= COMMAND_RANGE_FIRST && v <= COMMAND_RANGE_LAST)
                found.push_back(COMMAND);
            if (ids.tools.count(v) && in_context(k, TOOL))
                found.push_back(TOOL);
            if (ids.brush_types.count(v) && in_context(k, BRUSH_TYPE))
                found.push_back(BRUSH_TYPE);
            if (ids.brush_params.count(v) && in_context(k, BRUSH_PARAM))
                found.push_back(BRUSH_PARAM);
            for (vocabulary voc : found)
                out.emplace_back(t[k].line, t[k].text + " (" + vocabulary_name(voc) + ")");
        }
        return out;
    }

private:
    std::vector<token> t;
    std::vector<int> match, parent;

    bool punct(int k, const char* p) const
    {
        return k >= 0 && k < static_cast<int>(t.size()) && t[k].kind == token::PUNCT && t[k].text == p;
    }
    bool ident(int k) const { return k >= 0 && k < static_cast<int>(t.size()) && t[k].kind == token::IDENT; }

    void collect_names(int from, int to, operand& o) const
    {
        for (int k = from; k <= to; ++k)
            if (t[k].kind == token::IDENT)
                o.names.push_back(t[k].text);
    }

    // The operand that ends at token k: names joined by . -> ::, with calls and subscripts.
    operand operand_before(int k) const
    {
        operand o;
        bool want_name = true;
        while (k >= 0) {
            if ((punct(k, ")") || punct(k, "]")) && match[k] >= 0) {
                if (o.last.empty() && punct(k, ")"))
                    o.called = true;
                collect_names(match[k], k, o);
                k = match[k] - 1;
                want_name = true;
                continue;
            }
            if (want_name && ident(k)) {
                if (o.last.empty())
                    o.last = t[k].text;
                o.names.push_back(t[k].text);
                want_name = false;
                --k;
                continue;
            }
            if (!want_name && (punct(k, ".") || punct(k, "->") || punct(k, "::"))) {
                want_name = true;
                --k;
                continue;
            }
            break;
        }
        return o;
    }

    // The operand that starts at token k.
    operand operand_after(int k) const
    {
        operand o;
        const int n = static_cast<int>(t.size());
        while (k < n) {
            if (ident(k)) {
                o.last = t[k].text;
                o.called = false;
                o.names.push_back(t[k].text);
                ++k;
            } else if ((punct(k, "(") || punct(k, "[")) && match[k] > k) {
                if (punct(k, "("))
                    o.called = true;
                collect_names(k, match[k], o);
                k = match[k] + 1;
            } else if (punct(k, ".") || punct(k, "->") || punct(k, "::")) {
                ++k;
            } else {
                break;
            }
        }
        return o;
    }

    bool operand_is(const operand& o, vocabulary voc) const
    {
        if (o.last.empty())
            return false;
        switch (voc) {
        case TOOL: {
            // A flag field such as a key record's "set_tool" is no tool.
            const std::vector<std::string> w = words(o.last);
            if (!o.called && !w.empty() && (w[0] == "set" || w[0] == "is" || w[0] == "has" || w[0] == "use"))
                return false;
            return names_a_tool(o.last);
        }
        case BRUSH_TYPE:
            if (o.reads("BP_BRUSH_TYPE"))
                return true;
            for (const std::string& name : o.names)
                if (names_a_brush_type(name) || (o.last == "type_id" && has_word(words(name), "brush")))
                    return true;
            return names_a_brush_type(o.last);
        case BRUSH_PARAM:
            return names_a_param(o.last);
        case COMMAND:
            break;
        }
        return false;
    }

    // The condition of the switch whose body holds token k, as an operand.
    bool in_switch_over(int k, vocabulary voc) const
    {
        for (int b = parent[k]; b >= 0; b = parent[b]) {
            if (!punct(b, "{"))
                continue;
            if (punct(b - 1, ")") && match[b - 1] >= 0 && ident(match[b - 1] - 1) && t[match[b - 1] - 1].text == "switch") {
                operand o = operand_before(b - 2);
                collect_names(match[b - 1], b - 1, o);
                return operand_is(o, voc);
            }
        }
        return false;
    }

    bool in_context(int k, vocabulary voc) const
    {
        // Compared with or assigned to a named operand.
        if (punct(k - 1, "==") || punct(k - 1, "!=") || punct(k - 1, "="))
            if (operand_is(operand_before(k - 2), voc))
                return true;
        if (punct(k + 1, "==") || punct(k + 1, "!="))
            if (operand_is(operand_after(k + 2), voc))
                return true;
        // #define NAME value
        if (ident(k - 1) && ident(k - 2) && t[k - 2].text == "define" && operand_is(operand{t[k - 1].text, false, {t[k - 1].text}}, voc))
            return true;
        if (ident(k - 1) && t[k - 1].text == "case" && in_switch_over(k, voc))
            return true;
        const int p = parent[k];
        if (p < 0)
            return false;
        const bool whole = (punct(k - 1, "(") || punct(k - 1, "[") || punct(k - 1, "{") || punct(k - 1, ",")) &&
                           (punct(k + 1, ")") || punct(k + 1, "]") || punct(k + 1, "}") || punct(k + 1, ","));
        if (!whole)
            return false;
        // The index of a parameter slot array.
        if (voc == BRUSH_PARAM && punct(p, "[") && ident(p - 1) && indexed_by_param(t[p - 1].text))
            return true;
        // An argument of a call.
        if (punct(p, "(") && ident(p - 1) && !is_keyword(t[p - 1].text))
            return argument_is(p, k, voc);
        // An element of a table's initialiser.
        if (punct(p, "{")) {
            int q = p;
            while (parent[q] >= 0 && punct(parent[q], "{") && (punct(q - 1, "{") || punct(q - 1, ",")))
                q = parent[q];
            if (punct(q - 1, "="))
                return operand_is(operand_before(q - 2), voc) ||
                       (voc == TOOL && names_a_tool(operand_before(q - 2).last));
            if (ident(q - 1))
                return operand_is(operand{t[q - 1].text, false, {t[q - 1].text}}, voc);
        }
        return false;
    }

    // Whether the literal argument k of the call whose '(' is p stands for an id.
    bool argument_is(int p, int k, vocabulary voc) const
    {
        const std::string& function = t[p - 1].text;
        // The call's arguments before k: a parameter named by the table's constant makes the
        // literals after it values (brush types after BP_BRUSH_TYPE).
        bool named_param = false, brush_type_param = false, literal_before = false;
        for (int j = p + 1; j < k; ++j) {
            if (parent[j] != p && !(ident(j) && parent[j] >= p))
                continue;
            if (ident(j) && t[j].text.rfind("BP_", 0) == 0) {
                named_param = true;
                brush_type_param = brush_type_param || t[j].text == "BP_BRUSH_TYPE";
            }
            if (parent[j] == p && t[j].kind == token::NUMBER)
                literal_before = true;
        }
        switch (voc) {
        case TOOL:
            return takes_a_tool(function);
        case BRUSH_TYPE:
            return names_a_brush_type(function) || brush_type_param;
        case BRUSH_PARAM:
            return takes_a_param(function) && !named_param && !literal_before;
        case COMMAND:
            break;
        }
        return false;
    }
};

// The id literals of one file: "path:line: literal (vocabulary)".
std::vector<std::string> file_findings(const std::string& path, const std::string& source)
{
    long long allowed_value = -1;
    for (const allowed_literal& a : k_allowed) {
        if (path != a.file)
            continue;
        if (a.value < 0)
            return {};
        allowed_value = a.value;
    }
    std::vector<std::string> out;
    for (const auto& [line, text] : scanner(source).findings(allowed_value))
        out.push_back(path + ":" + std::to_string(line) + ": " + text);
    return out;
}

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
    std::vector<std::string> faults;
    std::size_t files = 0;
    for (const std::string& folder : folders) {
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            ++files;
            const std::string path = fs::relative(e.path(), root).generic_string();
            for (std::string& f : file_findings(path, read(e.path())))
                faults.push_back(std::move(f));
        }
    }
    EXPECT_GT(files, 500u);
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
        // Ordinary numbers: sizes, counts, values of a named parameter, settings, comments and
        // texts.
        {"int tool_outline_green = 20; int set_tool = 1; int n = 2 + 13;", ""},
        {"void f() { set_int_param(brush, BP_OPACITY, 32); resize(33, 35); }", ""},
        {"int f(int i) { return i == 2 ? 15 : 4; }", ""},
        {"// exec_command(33537)\nconst char* s = \"33537\"; /* 36001 */", ""},
        {"double d = 33537.5; int big = 40000; int small = 32767;", ""},
        {"void f() { bind_param(30502); g_config->set_bool_param(30543, true); }", ""},
        {"switch (mode) {\n case 2: break;\n}", ""},
    };
    for (const planted& c : cases) {
        std::string got;
        for (const std::string& f : file_findings("x.cpp", c.source))
            got += (got.empty() ? "" : "\n") + f;
        EXPECT_EQ(got, c.finding) << c.source;
    }
    // The tables themselves, and the listed numbers of a file, are left alone.
    EXPECT_TRUE(file_findings("seams/app/command_ids.h", "X(UNDO, 33537, ...)").empty());
    EXPECT_TRUE(file_findings("raster/blend_kernels_sse2.h", "int a = 0x8888;").empty());
    EXPECT_FALSE(file_findings("raster/blend_kernels_sse2.h", "int a = 0x8889;").empty());
}

} // namespace
