// The include order of the source folders.
//
// Each library lives in one folder and names the lower libraries it uses (DEPS in its
// CMakeLists.txt); the build writes them to a layers file at configure time, one line a
// library: "name|folder|dep,dep,...".  A source file may include headers of its own folder and
// of the folders of the libraries its library reaches through DEPS, directly or further down;
// any other "..." include is a layering fault.  System includes (<...>) are not checked.
//
// The top folders keep the same order: each holds a run of consecutive libraries of the link
// order, so a file read by its folder never includes a header of a folder above its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Library {
    std::string name;
    std::string folder;
    std::vector<std::string> deps;
};

std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

std::vector<Library> read_layers(std::istream& in)
{
    std::vector<Library> libs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        std::vector<std::string> f = split(line, '|');
        Library lib;
        lib.name = f.at(0);
        lib.folder = f.size() > 1 ? f[1] : std::string();
        if (f.size() > 2)
            lib.deps = split(f[2], ',');
        libs.push_back(lib);
    }
    return libs;
}

// The "..." includes of a source or header file, in order; other files give none.
std::vector<std::string> quoted_includes(const fs::directory_entry& e)
{
    std::vector<std::string> headers;
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h"))
        return headers;
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line)) {
        std::size_t p = line.find_first_not_of(" \t");
        if (p == std::string::npos || line.compare(p, 8, "#include") != 0)
            continue;
        std::size_t open = line.find('"', p);
        if (open == std::string::npos)
            continue;
        std::size_t close = line.find('"', open + 1);
        headers.push_back(line.substr(open + 1, close - open - 1));
    }
    return headers;
}

// Every fault under the root: "file: includes \"header\"".
std::vector<std::string> layering_faults(const fs::path& root, const std::vector<Library>& libs)
{
    std::map<std::string, const Library*> by_name, by_folder;
    for (const Library& l : libs) {
        by_name[l.name] = &l;
        by_folder[l.folder] = &l;
    }
    // The folders each library may include: its own and those of everything below it.
    std::map<std::string, std::set<std::string>> allowed;
    for (const Library& l : libs) {
        std::set<std::string>& folders = allowed[l.folder];
        std::vector<const Library*> todo{&l};
        std::set<std::string> seen;
        while (!todo.empty()) {
            const Library* cur = todo.back();
            todo.pop_back();
            if (!seen.insert(cur->name).second)
                continue;
            folders.insert(cur->folder);
            for (const std::string& d : cur->deps) {
                auto it = by_name.find(d);
                if (it == by_name.end())
                    ADD_FAILURE() << l.name << " lists an unknown library " << d;
                else
                    todo.push_back(it->second);
            }
        }
    }

    std::vector<std::string> faults;
    for (const Library& l : libs) {
        const fs::path dir = root / l.folder;
        if (!fs::is_directory(dir))
            continue;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            for (const std::string& header : quoted_includes(e)) {
                const std::string folder = fs::path(header).parent_path().generic_string();
                if (!allowed[l.folder].count(folder))
                    faults.push_back(l.folder + "/" + e.path().filename().string() + ": includes \"" + header + "\"");
            }
        }
    }
    std::sort(faults.begin(), faults.end());
    return faults;
}

std::string top_folder(const std::string& path)
{
    return path.substr(0, path.find('/'));
}

// The top folders in the libraries' order, and every fault: a folder whose libraries do not
// follow one another ("folder: split by lib"), a source under a top folder including a header
// of a folder above it ("file: includes \"header\"").
std::vector<std::string> folder_faults(const fs::path& root, const std::vector<Library>& libs,
                                       std::vector<std::string>* order = nullptr)
{
    std::vector<std::string> faults;
    std::vector<std::string> tops{"platform"};
    for (const Library& l : libs) {
        const std::string top = top_folder(l.folder);
        if (tops.back() == top)
            continue;
        if (std::find(tops.begin(), tops.end(), top) != tops.end())
            faults.push_back(top + ": split by " + l.name);
        else
            tops.push_back(top);
    }
    std::map<std::string, std::size_t> rank;
    for (std::size_t i = 0; i < tops.size(); ++i)
        rank.emplace(tops[i], i);
    for (const std::string& top : tops) {
        const fs::path dir = root / top;
        if (!fs::is_directory(dir))
            continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
            for (const std::string& header : quoted_includes(e)) {
                auto to = rank.find(top_folder(header));
                if (to != rank.end() && to->second > rank[top])
                    faults.push_back(fs::relative(e.path(), root).generic_string() + ": includes \"" + header + "\"");
            }
        }
    }
    std::sort(faults.begin(), faults.end());
    if (order)
        *order = tops;
    return faults;
}

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(Layering, EveryIncludeOfTheSourceFoldersGoesDown)
{
    std::ifstream in(QV_LAYERS_FILE);
    ASSERT_TRUE(in) << QV_LAYERS_FILE;
    const std::vector<Library> libs = read_layers(in);
    ASSERT_GT(libs.size(), 5u);
    const std::vector<std::string> faults = layering_faults(QV_SOURCE_DIR, libs);
    std::string text;
    for (const std::string& f : faults)
        text += f + "\n";
    EXPECT_TRUE(faults.empty()) << text;
}

TEST(Layering, NoIncludeRunsFromALowerFolderToAHigherOne)
{
    std::ifstream in(QV_LAYERS_FILE);
    ASSERT_TRUE(in) << QV_LAYERS_FILE;
    const std::vector<Library> libs = read_layers(in);
    std::vector<std::string> order;
    const std::vector<std::string> faults = folder_faults(QV_SOURCE_DIR, libs, &order);
    std::string text;
    for (const std::string& f : faults)
        text += f + "\n";
    EXPECT_TRUE(faults.empty()) << text;
    EXPECT_EQ(order.front(), "platform");
    EXPECT_EQ(order.back(), "app");
}

TEST(Layering, AFolderAboveItsIncludeOrSplitByAnotherIsAFault)
{
    const fs::path root = fs::temp_directory_path() / ("qv-folders-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Folders low < mid < top; mid holds two libraries, the second one in a subfolder.
    write(root / "low/a.h", "#pragma once\n");
    write(root / "mid/b.h", "#include \"low/a.h\"\n");
    write(root / "mid/sub/c.cpp", "#include \"mid/b.h\"\n#include \"low/a.h\"\n");
    write(root / "top/d.cpp", "#include \"mid/sub/c.h\"\n#include <vector>\n");
    std::istringstream layers("low|low|\nmid|mid|low\nmid_sub|mid/sub|mid\ntop|top|mid_sub\n");
    const std::vector<Library> libs = read_layers(layers);
    std::vector<std::string> order;
    EXPECT_TRUE(folder_faults(root, libs, &order).empty());
    EXPECT_EQ(order, (std::vector<std::string>{"platform", "low", "mid", "top"}));

    // A header of a higher folder, from a file deep in a lower one.
    write(root / "mid/sub/deep/e.h", "#include \"top/d.h\"\n");
    EXPECT_EQ(folder_faults(root, libs), (std::vector<std::string>{"mid/sub/deep/e.h: includes \"top/d.h\""}));
    fs::remove(root / "mid/sub/deep/e.h");

    // A folder whose libraries are not consecutive in the link order.
    std::istringstream split_layers("low|low|\nmid|mid|low\ntop|top|mid\nmid_sub|mid/sub|top\n");
    EXPECT_EQ(folder_faults(root, read_layers(split_layers)), (std::vector<std::string>{"mid: split by mid_sub"}));
    fs::remove_all(root);
}

TEST(Layering, AnIncludeOfAHigherOrUnlistedFolderIsAFault)
{
    const fs::path root = fs::temp_directory_path() / ("qv-layering-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // low <- mid <- top, and side over low only.
    write(root / "low/a.h", "#pragma once\n");
    write(root / "mid/b.cpp", "#include \"mid/b.h\"\n#include \"low/a.h\"\n#include <vector>\n");
    write(root / "mid/b.h", "#pragma once\n");
    write(root / "top/sub/c.cpp", "#include \"low/a.h\"\n  #include \"mid/b.h\"\n");
    write(root / "side/d.cpp", "#include \"low/a.h\"\n");
    std::istringstream layers("low|low|\nmid|mid|low\ntop|top/sub|mid\nside|side|low\n");
    const std::vector<Library> libs = read_layers(layers);
    EXPECT_TRUE(layering_faults(root, libs).empty());

    // The lowest library reaching up, and a library reaching one it does not list.
    write(root / "low/bad.cpp", "#include \"low/a.h\"\n#include \"top/sub/c.h\"\n");
    write(root / "side/e.h", "#include \"mid/b.h\"\n#include \"nowhere/x.h\"\n");
    EXPECT_EQ(layering_faults(root, libs), (std::vector<std::string>{
                                               "low/bad.cpp: includes \"top/sub/c.h\"",
                                               "side/e.h: includes \"mid/b.h\"",
                                               "side/e.h: includes \"nowhere/x.h\"",
                                           }));
    fs::remove_all(root);
}

} // namespace
