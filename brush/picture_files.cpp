#include "brush/picture_files.h"

#include "seams/app/app_seam.h"
#include "foundation/files.h"

namespace paint {
namespace picture_files {

bool exists(const std::string& path) { return file_exists(path); }

void make_folder(const std::string& path)
{
    // A failure is not reported: the thumbnail is then made again on the next run.
    if (!is_directory(path))
        create_directories(path);
}

std::string file_name(const std::string& path) { return file_name_part(path); }

bool thumbnail_is_current(const std::string& picture, const std::string& thumbnail)
{
    if (!file_exists(thumbnail) || !file_exists(picture))
        return false;
    const int p = file_dos_time(picture), t = file_dos_time(thumbnail);
    if (p == -1 || t == -1)
        return false;
    // The date sits in the high bits: compare unsigned, so years past 2043 still order.
    return static_cast<unsigned>(p) < static_cast<unsigned>(t);
}

std::string app_dir() { return get_app_dir(); }

} // namespace picture_files
} // namespace paint
