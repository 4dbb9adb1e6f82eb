// Small helpers shared by the tests.
#pragma once

#include <string>
#include <vector>

namespace qvtest {

// A fresh, empty folder under the system's temporary folder, removed again by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The folder with '/' separators, as the system names it.
    const std::string& path() const { return path_; }
    // The folder in the program's own form, with '\\' separators.
    std::string program_path() const;
private:
    std::string path_;
};

// The names of the entries directly in the folder (a system path) that end in `suffix`,
// sorted.
std::vector<std::string> names_ending(const std::string& folder, const std::string& suffix);

// Path of the shared test corpus folder, relative to the project root where tests run.
std::string testdata_dir();

} // namespace qvtest
