/*
 * Gives tests a private temporary folder, a sorted listing by name ending and the corpus path.
 */
#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace qvtest {

TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in tmpl, so path_ is set afterwards.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code form reports failure without throwing from the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::program_path() const
{
    std::string p = path_;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}

std::vector<std::string> names_ending(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The size test keeps the subtraction from wrapping. For "a.psd" and ".psd" the comparison
        // starts at 5 - 4 = 1.
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string testdata_dir()
{
    return std::string(QV_SOURCE_DIR) + "/../shared/testdata";
}

} // namespace qvtest
