// The scanner behind the id literal test: tokens, the words of names, and what a file's
// functions show a name to hold (tests/layering/id_literal_scanner.h has the rule).
#include "id_literal_scanner.h"

#include "brush/brush_params.h"
#include "brush/brush_type_ids.h"
#include "foundation/params_table.h"
#include "seams/app/command_ids.h"
#include "seams/app/tool_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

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
    {"foundation/params_table.h", -1, "the settings table"},
    {"raster/blend_kernels_sse2.h", 0x8888, "a bit pattern of alpha lanes"},
    {"toolkit/sgui/random_table.cpp", -1, "a table of pseudo-random numbers"},
    {"scripting/remote_protocol.h", 10101, "the command port's echo request code"},
    {"scripting/remote_protocol.h", 10102, "the command port's filler request code"},
};

// Functions that take a tool id under a name that does not say so: the paint operation and the
// picture's edit take the tool that makes the edit as their "mode".
struct tool_argument {
    const char* function;
    int argument;
};
const tool_argument k_tool_arguments[] = {
    {"begin_paint", 2},
    {"begin_paint_with", 2},
    {"begin_edit", 1},
    {"begin_edit_silent", 1},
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

enum vocabulary { COMMAND, TOOL, BRUSH_TYPE, BRUSH_PARAM, SETTING };

const char* vocabulary_name(vocabulary v)
{
    switch (v) {
    case COMMAND: return "command id";
    case TOOL: return "tool id";
    case BRUSH_TYPE: return "brush type id";
    case BRUSH_PARAM: return "brush parameter id";
    case SETTING: return "setting id";
    }
    return "";
}

struct id_sets {
    std::set<long long> tools, brush_types, brush_params, settings;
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
        // Both editions' ids of the one setting whose id differs between them.
#undef QV_EDITION_PARAM_ID
#define QV_EDITION_PARAM_ID(grey, colour) grey, colour
#define QV_TEST_SETTING_ID(id, ...) id,
        for (long long id : {QV_PARAMS(QV_TEST_SETTING_ID, QV_TEST_SETTING_ID, QV_TEST_SETTING_ID, QV_TEST_SETTING_ID)
                                 QV_KEYED_SETTINGS(QV_TEST_SETTING_ID)})
            s.settings.insert(id);
#undef QV_TEST_SETTING_ID
        return s;
    }();
    return sets;
}

// The names of the tables' constants and their vocabularies.
const std::map<std::string, vocabulary>& table_constants()
{
#define QV_TEST_TOOL_NAME(name, ...) {"TOOL_" #name, TOOL},
#define QV_TEST_BRUSH_TYPE_NAME(name, ...) {"BRUSH_TYPE_" #name, BRUSH_TYPE},
#define QV_TEST_BRUSH_PARAM_NAME(name, ...) {"BP_" #name, BRUSH_PARAM},
#define QV_TEST_COMMAND_NAME(name, ...) {"CMD_" #name, COMMAND},
    static const std::map<std::string, vocabulary> names{QV_TOOLS(QV_TEST_TOOL_NAME) QV_BRUSH_TYPES(QV_TEST_BRUSH_TYPE_NAME)
                                                             QV_BRUSH_PARAMS(QV_TEST_BRUSH_PARAM_NAME)
                                                                 QV_COMMANDS(QV_TEST_COMMAND_NAME)};
#undef QV_TEST_TOOL_NAME
#undef QV_TEST_BRUSH_TYPE_NAME
#undef QV_TEST_BRUSH_PARAM_NAME
#undef QV_TEST_COMMAND_NAME
    return names;
}

// What an operand reads: the last name at its top level, whether that is called, and every name
// in it.
struct operand {
    std::string last;
    bool called = false;
    std::vector<std::string> names;
    // The last name is a member read through . or ->.
    bool member = false;
    bool reads(const char* name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
};

class scanner {
public:
    scanner(const std::string& source, const std::set<std::string>& documented_tools)
        : t(tokenize(source)), documented_tools_(documented_tools)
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
    std::vector<std::pair<int, std::string>> findings(const std::set<long long>& allowed)
    {
        learn_typed_names();
        std::vector<std::pair<int, std::string>> out;
        const id_sets& ids = table_ids();
        for (int k = 0; k < static_cast<int>(t.size()); ++k) {
            if (t[k].kind != token::NUMBER || t[k].value < 0 || allowed.count(t[k].value))
                continue;
            const long long v = t[k].value;
            std::vector<vocabulary> found;
            if (v >= COMMAND_RANGE_FIRST && v <= COMMAND_RANGE_LAST)
                found.push_back(COMMAND);
            if (ids.settings.count(v))
                found.push_back(SETTING);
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
    const std::set<std::string>& documented_tools_;
    std::vector<int> match, parent;
    // The names a function (or the file, outside functions) uses for ids of a vocabulary,
    // learnt from what they are compared with, switched over or given: the function body's '{'
    // (-1 for the file) and the name.
    std::set<std::tuple<int, std::string, vocabulary>> typed;
    // Learnt across the file: the argument places of functions that take ids (`create_slider(id,
    // parent)` with `set_param(id)` in its body makes create_slider's first argument a parameter
    // id), the members that hold ids (`p.id`) and the fields of the file's structs, in order.
    std::set<std::tuple<std::string, int, vocabulary>> typed_args;
    std::set<std::pair<std::string, vocabulary>> typed_members;
    std::map<std::string, std::vector<std::string>> struct_fields;
    // The functions and lambdas the file defines: only their calls teach what they take.
    std::set<std::string> defined;

    bool punct(int k, const char* p) const
    {
        return k >= 0 && k < static_cast<int>(t.size()) && t[k].kind == token::PUNCT && t[k].text == p;
    }
    bool ident(int k) const { return k >= 0 && k < static_cast<int>(t.size()) && t[k].kind == token::IDENT; }

    // A table's constant: TOOL_BRUSH, BRUSH_TYPE_AIRBRUSH, BP_SIZE, CMD_UNDO (not the tool family
    // bits TOOL_IS_* or the brush type list bits).
    static bool constant_of(const std::string& name, vocabulary& voc)
    {
        const auto found = table_constants().find(name);
        if (found == table_constants().end())
            return false;
        voc = found->second;
        return true;
    }

    // The body of the function that holds token k: its '{', or -1 outside functions.  A body is
    // the outermost brace block that follows a parameter list.
    int function_body(int k) const
    {
        int body = -1;
        for (int b = parent[k]; b >= 0; b = parent[b]) {
            if (!punct(b, "{"))
                continue;
            int q = b - 1;
            while (ident(q) && (t[q].text == "const" || t[q].text == "override" || t[q].text == "noexcept" ||
                                t[q].text == "final" || t[q].text == "mutable"))
                --q;
            if (punct(q, ")"))
                body = b;
        }
        return body;
    }

    // The name of the function whose body is b, when it returns int: "effective_tool".
    std::string int_function_name(int b) const
    {
        int q = b - 1;
        while (ident(q) && (t[q].text == "const" || t[q].text == "override" || t[q].text == "noexcept"))
            --q;
        if (!punct(q, ")") || match[q] < 1 || !ident(match[q] - 1))
            return {};
        const int name = match[q] - 1;
        int type = name - 1;
        while (punct(type, "::") && ident(type - 1))
            type -= 2;
        return ident(type) && t[type].text == "int" ? t[name].text : std::string();
    }

    bool typed_as(int k, const std::string& name, vocabulary voc) const
    {
        return typed.count({function_body(k), name, voc}) != 0;
    }

    // The vocabulary of what token k starts: a table's constant or an operand whose name says so.
    bool value_of(int k, vocabulary& voc) const
    {
        if (ident(k) && constant_of(t[k].text, voc) && !punct(k + 1, "(") && !punct(k + 1, "::"))
            return true;
        const operand o = operand_after(k);
        for (vocabulary v : {TOOL, BRUSH_TYPE, BRUSH_PARAM})
            if (operand_is(o, v) && !(v == BRUSH_PARAM && o.called)) {
                voc = v;
                return true;
            }
        return false;
    }

    // Records that the name at token `at` holds ids of the vocabulary in the function of token k
    // (and in the whole file when it is a member, `p.id`).  True when that is new.
    bool learn(int k, int at, vocabulary voc)
    {
        if (!ident(at) || is_keyword(t[at].text))
            return false;
        bool added = typed.insert({function_body(k), t[at].text, voc}).second;
        // A constant of the file: `constexpr int FILL_MODE = 34;`.
        const std::string& name = t[at].text;
        if (std::none_of(name.begin(), name.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); }))
            added = typed.insert({-1, name, voc}).second || added;
        if (punct(at - 1, ".") || punct(at - 1, "->"))
            added = typed_members.insert({t[at].text, voc}).second || added;
        return added;
    }

    // The token of the last name of the operand that ends at token k (`p.id` -> id,
    // `r.tool()` -> tool), or -1.
    int last_name_before(int k) const
    {
        if (punct(k, ")") && match[k] >= 0)
            k = match[k] - 1;
        return ident(k) ? k : -1;
    }

    // Whether the name at token `at` holds ids of the vocabulary.
    bool holds(int at, vocabulary voc) const
    {
        return ident(at) && (typed_as(at, t[at].text, voc) ||
                             ((punct(at - 1, ".") || punct(at - 1, "->")) && typed_members.count({t[at].text, voc})));
    }

    // The top-level arguments of the call or parameter list whose '(' is p: first and last token.
    std::vector<std::pair<int, int>> arguments(int p) const
    {
        std::vector<std::pair<int, int>> out;
        if (match[p] < 0 || match[p] == p + 1)
            return out;
        int first = p + 1;
        for (int j = p + 1; j <= match[p]; ++j) {
            if (j == match[p] || (punct(j, ",") && parent[j] == p)) {
                out.emplace_back(first, j - 1);
                first = j + 1;
            }
        }
        return out;
    }

    // The fields of `struct name { ... };` in order: the names before ',', ';', '=', '[' or '{' of
    // each data member.
    void read_struct(int k)
    {
        if (!ident(k + 1) || !punct(k + 2, "{") || match[k + 2] < 0)
            return;
        std::vector<std::string>& fields = struct_fields[t[k + 1].text];
        const int open = k + 2;
        bool method = false;
        for (int j = open + 1; j < match[open]; ++j) {
            if (parent[j] != open)
                continue;
            if (punct(j, "("))
                method = true;
            if (punct(j, ";"))
                method = false;
            if (!method && ident(j) && (punct(j + 1, ",") || punct(j + 1, ";") || punct(j + 1, "=") ||
                                        punct(j + 1, "[") || (punct(j + 1, "{") && !ident(j - 1))))
                fields.push_back(t[j].text);
        }
    }

    // Learns the names used for ids until nothing more is learnt: `id == TOOL_BRUSH`,
    // `switch (id) { case TOOL_BRUSH: }`, `int type = bp::i(brush, BP_BRUSH_TYPE)`, `id = r.tool`,
    // `set_param(id)`, a function's argument whose parameter holds ids in its body (and the
    // parameter of a function called with a table's constant), `for (int id : ids)`.
    void learn_typed_names()
    {
        const int n = static_cast<int>(t.size());
        for (int k = 0; k + 2 < n; ++k)
            if (ident(k) && (t[k].text == "struct" || t[k].text == "class"))
                read_struct(k);
        for (const tool_argument& a : k_tool_arguments)
            typed_args.insert({a.function, a.argument, TOOL});
        for (int k = 1; k < n; ++k) {
            if (!punct(k, "(") || match[k] < 0 || !punct(body_after(match[k]), "{"))
                continue;
            if (ident(k - 1) && !is_keyword(t[k - 1].text))
                defined.insert(t[k - 1].text);
            else if (punct(k - 1, "]") && match[k - 1] >= 2 && punct(match[k - 1] - 1, "=") && ident(match[k - 1] - 2))
                defined.insert(t[match[k - 1] - 2].text);
        }
        for (bool more = true; more;) {
            more = false;
            for (int k = 0; k < n; ++k) {
                vocabulary voc = COMMAND;
                if (punct(k, "==") || punct(k, "!=")) {
                    const int left = last_name_before(k - 1);
                    if (left >= 0 && value_of(k + 1, voc))
                        more = learn(k, left, voc) || more;
                    const operand right = operand_after(k + 1);
                    if (!right.last.empty() && ident(k - 1) && constant_of(t[k - 1].text, voc))
                        more = typed.insert({function_body(k), right.last, voc}).second || more;
                } else if (punct(k, "=") && ident(k - 1) && value_of(k + 1, voc)) {
                    more = learn(k, k - 1, voc) || more;
                } else if (ident(k) && t[k].text == "case" && ident(k + 1) && constant_of(t[k + 1].text, voc)) {
                    const int s = switch_of(k);
                    const int at = s >= 0 ? last_name_before(s - 2) : -1;
                    if (at >= 0)
                        more = learn(k, at, voc) || more;
                } else if (ident(k) && t[k].text == "case" && ident(k + 1) && punct(k + 2, ":")) {
                    // case TAG_BLEND: in a switch over ids names an id.
                    const int s = switch_of(k);
                    const int at = s >= 0 ? last_name_before(s - 2) : -1;
                    for (vocabulary v : {TOOL, BRUSH_TYPE, BRUSH_PARAM})
                        if (at >= 0 && holds(at, v))
                            more = learn(k, k + 1, v) || more;
                } else if (ident(k) && t[k].text == "return" && function_body(k) >= 0) {
                    // The names an int function whose name says so returns: `return temporary;`.
                    const std::string function = int_function_name(function_body(k));
                    const operand named{function, true, {function}};
                    for (int j = k + 1; !function.empty() && j < n && !punct(j, ";"); ++j)
                        if (ident(j) && (punct(j - 1, "?") || punct(j - 1, ":") || j == k + 1) &&
                            (punct(j + 1, ";") || punct(j + 1, ":")) && parent[j] == parent[k])
                            for (vocabulary v : {TOOL, BRUSH_TYPE, BRUSH_PARAM})
                                if (operand_is(named, v))
                                    more = learn(k, j, v) || more;
                } else if (punct(k, ":") && ident(k - 1) && parent[k] >= 0 && punct(parent[k], "(") &&
                           ident(parent[k] - 1) && t[parent[k] - 1].text == "for") {
                    // for (int id : ids): the element and the list hold the same ids.
                    const int list = last_name_before(match[parent[k]] - 1);
                    for (vocabulary v : {TOOL, BRUSH_TYPE, BRUSH_PARAM}) {
                        if (list >= 0 && holds(k - 1, v))
                            more = learn(k, list, v) || more;
                        if (list >= 0 && holds(list, v))
                            more = learn(k, k - 1, v) || more;
                    }
                } else if (punct(k, "(") && ident(k - 1) && !is_keyword(t[k - 1].text)) {
                    more = learn_call(k, t[k - 1].text) || more;
                } else if (punct(k, "(") && punct(k - 1, "]") && match[k - 1] >= 2 && punct(match[k - 1] - 1, "=") &&
                           ident(match[k - 1] - 2)) {
                    // auto name = [&](int a, int id) { ... };
                    more = learn_call(k, t[match[k - 1] - 2].text) || more;
                }
            }
        }
    }

    // The token after the parameter list that closes at `close` and its qualifiers: '{' for a
    // definition.
    int body_after(int close) const
    {
        int after = close + 1;
        while (ident(after) && (t[after].text == "const" || t[after].text == "override" || t[after].text == "noexcept" ||
                                t[after].text == "mutable"))
            ++after;
        return after;
    }

    // A call or a definition of `function` whose '(' is p.
    bool learn_call(int p, const std::string& function)
    {
        bool more = false;
        const std::vector<std::pair<int, int>> args = arguments(p);
        // A definition: `name(int a, int id) {` (or `name = [&](int a, int id) {` for a lambda);
        // its parameters are the last names of its arguments.
        const int after = body_after(match[p]);
        const bool definition = punct(after, "{");
        for (int i = 0; i < static_cast<int>(args.size()); ++i) {
            const auto [first, last] = args[i];
            for (vocabulary voc : {TOOL, BRUSH_TYPE, BRUSH_PARAM}) {
                if (definition) {
                    int name = last;
                    for (int j = first; j <= last; ++j)
                        if (punct(j, "=") && parent[j] == p)
                            name = j - 1;
                    if (!ident(name))
                        continue;
                    if (typed_args.count({function, i, voc}))
                        more = learn(after + 1, name, voc) || more;
                    // A parameter that holds ids in the body, or a tool parameter named so
                    // (`int tool`).
                    if (typed_as(after + 1, t[name].text, voc) ||
                        (voc == TOOL && operand_is(operand{t[name].text, false, {t[name].text}}, voc)))
                        more = typed_args.insert({function, i, voc}).second || more;
                    continue;
                }
                vocabulary constant = COMMAND;
                const bool named_constant = first == last && ident(first) && constant_of(t[first].text, constant);
                const int at = last_name_before(last);
                const bool whole = at >= 0 && operand_after(first).last == t[at].text;
                if (defined.count(function) && ((named_constant && constant == voc) || (whole && holds(at, voc))))
                    more = typed_args.insert({function, i, voc}).second || more;
                else if (whole && typed_args.count({function, i, voc}))
                    more = learn(p, at, voc) || more;
                else if (whole && voc == BRUSH_PARAM &&
                         (t[at].text == "id" || (args.size() == 1 && has_word(words(function), "param"))) &&
                         argument_is(p, first, voc))
                    more = learn(p, at, voc) || more;
            }
        }
        return more;
    }

    // The lambda or function called by name at p - 1 takes ids of the vocabulary as its argument
    // that holds token k.
    bool typed_argument(int p, int k, vocabulary voc) const
    {
        if (!ident(p - 1))
            return false;
        const std::vector<std::pair<int, int>> args = arguments(p);
        for (int i = 0; i < static_cast<int>(args.size()); ++i)
            if (args[i].first <= k && k <= args[i].second)
                return typed_args.count({t[p - 1].text, i, voc}) != 0;
        return false;
    }

    // The '{' of the switch whose body holds token k, or -1.
    int switch_of(int k) const
    {
        for (int b = parent[k]; b >= 0; b = parent[b])
            if (punct(b, "{") && punct(b - 1, ")") && match[b - 1] >= 0 && ident(match[b - 1] - 1))
                return t[match[b - 1] - 1].text == "switch" ? b : -1;
        return -1;
    }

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
                if (o.last.empty()) {
                    o.last = t[k].text;
                    o.member = punct(k - 1, ".") || punct(k - 1, "->");
                }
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
                o.member = punct(k - 1, ".") || punct(k - 1, "->");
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
            return names_a_tool(o.last) || documented_tools_.count(o.last) != 0;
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
        case SETTING:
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

    // A named operand, or one whose name the function uses for ids of the vocabulary.
    bool operand_holds(int k, const operand& o, vocabulary voc) const
    {
        return operand_is(o, voc) ||
               (!o.last.empty() && (typed_as(k, o.last, voc) || (o.member && typed_members.count({o.last, voc}))));
    }

    // Whether the switch over whose body holds the case label k is over ids of the vocabulary:
    // its condition says so, or another of its labels is the table's constant.
    bool case_of(int k, vocabulary voc) const
    {
        if (in_switch_over(k, voc))
            return true;
        const int s = switch_of(k);
        if (s < 0)
            return false;
        if (operand_holds(k, operand_before(s - 2), voc))
            return true;
        vocabulary other = COMMAND;
        for (int j = s + 1; j < match[s]; ++j)
            if (parent[j] == s && ident(j) && t[j].text == "case" && ident(j + 1) && constant_of(t[j + 1].text, other) &&
                other == voc)
                return true;
        return false;
    }

    // The operand whose first or last token is `at` holds ids, or is a table's constant.
    bool branch_holds(int at, const operand& o, vocabulary voc) const
    {
        vocabulary constant = COMMAND;
        if (ident(at) && constant_of(t[at].text, constant) && constant == voc)
            return true;
        return operand_holds(at, o, voc);
    }

    // The ':' at token c closes a conditional's middle operand (not a label, a case or a base).
    bool conditional_before(int c) const
    {
        for (int q = c - 1; q >= 0 && parent[q] == parent[c]; --q) {
            if (punct(q, "?"))
                return true;
            if (punct(q, ";") || punct(q, "{") || punct(q, "}") || punct(q, ",") || punct(q, ":") ||
                (ident(q) && t[q].text == "case"))
                return false;
        }
        return false;
    }

    bool in_context(int k, vocabulary voc) const
    {
        // Compared with or assigned to a named operand.
        if (punct(k - 1, "==") || punct(k - 1, "!=") || punct(k - 1, "="))
            if (operand_holds(k, operand_before(k - 2), voc))
                return true;
        if (punct(k + 1, "==") || punct(k + 1, "!="))
            if (operand_holds(k, operand_after(k + 2), voc))
                return true;
        // A branch of a conditional whose other branch holds ids: `texture ? TOOL_BRUSH : 8`.
        if (punct(k - 1, "?") && punct(k + 1, ":") && branch_holds(k + 2, operand_after(k + 2), voc))
            return true;
        if (punct(k - 1, ":") && branch_holds(k - 2, operand_before(k - 2), voc) && conditional_before(k - 1))
            return true;
        // The bound of a range of ids: `id >= 48 && id <= 61`.
        if (punct(k - 1, "<=") || punct(k - 1, ">=") || punct(k - 1, "<") || punct(k - 1, ">")) {
            const int at = last_name_before(k - 2);
            if (at >= 0 && holds(at, voc))
                return true;
        }
        // #define NAME value
        if (ident(k - 1) && ident(k - 2) && t[k - 2].text == "define" && operand_is(operand{t[k - 1].text, false, {t[k - 1].text}}, voc))
            return true;
        if (ident(k - 1) && t[k - 1].text == "case" && case_of(k, voc))
            return true;
        // Returned from an int function whose name says so: `return held ? 6 : 3;`.
        if ((punct(k - 1, "?") || punct(k - 1, ":") || (ident(k - 1) && t[k - 1].text == "return")) &&
            (punct(k + 1, ";") || punct(k + 1, ":"))) {
            int q = k - 1;
            while (q >= 0 && !punct(q, ";") && !punct(q, "{") && !punct(q, "}") && !(ident(q) && t[q].text == "return"))
                --q;
            const int body = function_body(k);
            if (ident(q) && t[q].text == "return" && body >= 0) {
                const std::string function = int_function_name(body);
                operand o{function, true, {function}};
                if (!function.empty() && operand_is(o, voc))
                    return true;
            }
        }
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
            return argument_is(p, k, voc) || typed_argument(p, k, voc);
        // An element of a list given as such an argument: f(page, {4, 5, 13}).
        if (punct(p, "{") && parent[p] >= 0 && punct(parent[p], "(") && ident(parent[p] - 1) &&
            (punct(p - 1, "(") || punct(p - 1, ",")) && typed_argument(parent[p], p, voc))
            return true;
        // An element of a table's initialiser.
        if (punct(p, "{")) {
            if (field_of_table_holds(p, k, voc))
                return true;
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

    // Whether literal k, an element of the row whose '{' is p in a table of a struct of the file,
    // stands in a field that holds ids: `const block_place BRUSH_BLOCK[] = {{kind::list, 8, ...}}`.
    bool field_of_table_holds(int p, int k, vocabulary voc) const
    {
        int q = parent[p];
        if (q < 0 || !punct(q, "{") || !(punct(p - 1, "{") || punct(p - 1, ",")))
            q = p;
        if (!punct(q - 1, "="))
            return false;
        int type = q - 2;
        if (punct(type, "]") && match[type] >= 0)
            type = match[type] - 1;
        type -= 1; // the table's name, then its type
        if (!ident(type))
            return false;
        const auto fields = struct_fields.find(t[type].text);
        if (fields == struct_fields.end())
            return false;
        int index = 0;
        for (int j = p + 1; j < k; ++j)
            index += punct(j, ",") && parent[j] == p;
        return index < static_cast<int>(fields->second.size()) && typed_members.count({fields->second[index], voc});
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
        case SETTING:
            break;
        }
        return false;
    }
};

// Where the comment of a line starts, npos for none: the first "//" outside a string or
// character literal.
std::size_t comment_start(const std::string& line)
{
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            return i;
        }
    }
    return std::string::npos;
}

} // namespace

namespace qvtest {

std::set<std::string> documented_tool_names(const std::string& source)
{
    // One integer field or variable a line: `int edit_mode = 0;`, `std::uint8_t tool;`.
    static const std::regex declaration(
        R"(^\s*(?:(?:static|inline|const|constexpr|mutable|extern|volatile)\s+)*(?:(?:unsigned|signed)\s+)?)"
        R"((?:int|short|long|char|(?:std::)?u?int(?:8|16|32|64)_t)\s+(\w+)\s*(?:=[^;]*|\{[^}]*\})?;)");
    static const std::regex tool_id(R"(\btool id\b)", std::regex::icase);
    std::set<std::string> out;
    std::istringstream in(source);
    std::string line, above;
    while (std::getline(in, line)) {
        const std::size_t slash = comment_start(line);
        const std::string code = line.substr(0, slash);
        const std::string comment = slash == std::string::npos ? std::string() : line.substr(slash + 2);
        if (code.find_first_not_of(" \t\r") == std::string::npos) {
            // A comment line adds to the block above the next line; a blank line ends it.
            above = slash == std::string::npos ? std::string() : above + " " + comment;
            continue;
        }
        std::smatch m;
        if (std::regex_search(code, m, declaration) &&
            (std::regex_search(comment, tool_id) || std::regex_search(above, tool_id)))
            out.insert(m[1]);
        above.clear();
    }
    return out;
}

std::vector<std::string> id_literal_findings(const std::string& path, const std::string& source,
                                             const std::set<std::string>& documented_tools)
{
    std::set<long long> allowed;
    for (const allowed_literal& a : k_allowed) {
        if (path != a.file)
            continue;
        if (a.value < 0)
            return {};
        allowed.insert(a.value);
    }
    std::vector<std::string> out;
    for (const auto& [line, text] : scanner(source, documented_tools).findings(allowed))
        out.push_back(path + ":" + std::to_string(line) + ": " + text);
    return out;
}

} // namespace qvtest
