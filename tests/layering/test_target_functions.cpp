// Functions compiled for an instruction set through a target attribute, against the unity
// batches.  A library compiles the sources of its folder a batch at a time, as one translation
// unit; two file-local functions of one name there are one function defined twice.  GCC says
// so, except when the two carry different target attributes: it takes them for versions of one
// function and picks one by the processor at run time, while clang refuses the unit.  So no two
// sources of a folder may define a function of the same name with a target attribute.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool skipped_folder(const fs::path& dir)
{
    const std::string name = dir.filename().string();
    return name.rfind("build", 0) == 0 || name.rfind(".", 0) == 0;
}

// Every source and header under the root, build folders left out.
std::vector<fs::path> source_files(const fs::path& root)
{
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && skipped_folder(it->path())) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h"))
            files.push_back(it->path());
    }
    return files;
}

// The names of the functions the text defines or declares after a target attribute, written
// out or through one of the macros.  The attribute may stand on a line of its own and be
// followed by other attributes.
std::set<std::string> target_functions(const std::string& text, const std::set<std::string>& macros)
{
    std::set<std::string> names;
    bool marked = text.find("target") != std::string::npos;
    for (const std::string& m : macros)
        marked = marked || text.find(m) != std::string::npos;
    if (!marked)
        return names;
    std::string marks = R"(__attribute__\s*\(\(\s*target\s*\([^)]*\)\s*\)\))";
    for (const std::string& m : macros)
        marks += "|\\b" + m + "\\b";
    const std::regex start("(?:" + marks + ")");
    const std::regex other_attribute(R"(^\s*__attribute__\s*\(\((?:[^()]|\([^()]*\))*\)\))");
    const std::regex name_before_paren(R"(([A-Za-z_]\w*)\s*$)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), start); it != std::sregex_iterator(); ++it) {
        // Not the macro's own definition.
        const std::size_t line_start = text.rfind('\n', it->position()) + 1;
        if (text.compare(line_start, 1, "#") == 0)
            continue;
        std::string rest = text.substr(it->position() + it->length(), 400);
        std::smatch m;
        while (std::regex_search(rest, m, other_attribute))
            rest = m.suffix();
        const std::size_t paren = rest.find('(');
        if (paren == std::string::npos)
            continue;
        const std::string head = rest.substr(0, paren);
        if (head.find_first_of(";{}=") != std::string::npos)
            continue;
        if (std::regex_search(head, m, name_before_paren))
            names.insert(m[1]);
    }
    return names;
}

// "folder: name in a.cpp, b.cpp" for every name two sources of one folder define with a
// target attribute.
std::vector<std::string> clashes(const fs::path& root)
{
    const std::vector<fs::path> files = source_files(root);
    const std::regex define(R"(#\s*define\s+(\w+)\s+__attribute__\s*\(\(\s*target\s*\()");
    std::set<std::string> macros;
    std::map<fs::path, std::string> texts;
    for (const fs::path& f : files) {
        const std::string& text = texts[f] = read_file(f);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), define); it != std::sregex_iterator(); ++it)
            macros.insert((*it)[1]);
    }
    std::map<std::pair<std::string, std::string>, std::set<std::string>> where;
    for (const fs::path& f : files)
        if (f.extension() == ".cpp")
            for (const std::string& name : target_functions(texts[f], macros))
                where[{fs::relative(f.parent_path(), root).generic_string(), name}].insert(f.filename().string());
    std::vector<std::string> out;
    for (const auto& [key, sources] : where) {
        if (sources.size() < 2)
            continue;
        std::string line = key.first + ": " + key.second + " in";
        for (const std::string& s : sources)
            line += " " + s;
        out.push_back(line);
    }
    return out;
}

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(UnityBatches, NoTwoSourcesOfAFolderDefineOneFunctionNameForAnInstructionSet)
{
    std::string text;
    for (const std::string& c : clashes(QV_SOURCE_DIR))
        text += c + "\n";
    EXPECT_TRUE(text.empty()) << text;
}

TEST(UnityBatches, TheScanFindsTheSameNameUnderTwoTargetsOfOneFolder)
{
    const fs::path root = fs::temp_directory_path() / ("qv-targets-" + std::to_string(::getpid()));
    fs::remove_all(root);
    write(root / "k/a.cpp", "#define A_FN __attribute__((target(\"avx2\")))\n"
                            "namespace {\nA_FN inline int low16(int v) { return v; }\n}\n");
    // The attribute written out, on a line of its own and followed by another attribute.
    write(root / "k/b.cpp", "namespace {\n__attribute__((target(\"avx2,fma\")))\n"
                            "__attribute__((always_inline)) inline int\nlow16(int v) { return v; }\n"
                            "A_FN int other(int);\n}\n");
    // The same name in another folder is another library's.
    write(root / "m/c.cpp", "#define C_FN __attribute__((target(\"avx512f\")))\nC_FN int low16(int v);\n");
    write(root / "build/k/d.cpp", "__attribute__((target(\"avx2\"))) int low16(int v);\n");
    EXPECT_EQ(clashes(root), std::vector<std::string>{"k: low16 in a.cpp b.cpp"});
    fs::remove_all(root);
}

} // namespace
