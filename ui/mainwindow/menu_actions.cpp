/*
 * Connects file-menu entries to the application's file menu host and reads the preset-size list's
 * lines. Each entry keeps its argument in a public field when it is made and ties its own
 * triggered signal to a slot, which passes the field's current value to the host.
 */
#include "ui/mainwindow/menu_actions.h"

#include "seams/app/app_seam.h"
#include "foundation/files.h"
#include "foundation/interface_language.h"
#include "foundation/strings.h"
#include "platform/path_map.h"

#include <exception>

NewPicAction::NewPicAction(const QString& text, int w, int h, int dpi)
    : QAction(text, nullptr), width(w), height(h), resolution(dpi)
{
    connect(this, &QAction::triggered, this, &NewPicAction::new_pic);
}

void NewPicAction::new_pic()
{
    paint::file_menu_host().new_picture_sized(width, height, resolution);
}

// The entry shows the native form of the path, while the field keeps the program form that the
// host is given later.
OpenRecentAction::OpenRecentAction(const std::string& file)
    : QAction(QString::fromLocal8Bit(platform::to_native_path(file).c_str()), nullptr), path(file)
{
    connect(this, &QAction::triggered, this, &OpenRecentAction::open);
}

void OpenRecentAction::open()
{
    paint::file_menu_host().open_recent_file(path);
}

SaveToFolderAction::SaveToFolderAction(const std::string& to)
    : QAction(QString::fromUtf8(paint::interface_is_japanese() ? "保存 " : "save ") +
                  QString::fromLocal8Bit(platform::to_native_path(to).c_str()),
              nullptr),
      folder(to)
{
    connect(this, &QAction::triggered, this, &SaveToFolderAction::save_to);
}

void SaveToFolderAction::save_to()
{
    paint::file_menu_host().save_to_folder(folder);
}

// Digits inside a word count as a run too: "A4 210x297" yields 4, 210 and 297, so width 4, height
// 210 and resolution 297. A minus sign is only a separator.
bool parse_preset_size(const std::string& line, int& width, int& height, int& resolution)
{
    std::string runs[3];
    std::size_t pos = 0;
    for (std::string& run : runs) {
        while (pos < line.size() && !(line[pos] >= '0' && line[pos] <= '9'))
            ++pos;
        while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9')
            run += line[pos++];
    }
    if (runs[0].empty() || runs[1].empty())
        return false;
    int values[3] = {0, 0, 0};
    try {
        for (int i = 0; i < 3; ++i) {
            if (!runs[i].empty())
                values[i] = string_to_int(runs[i]);
        }
    } catch (const std::exception&) {
        // A run too long for an int: the line is not a size.
        return false;
    }
    // The outputs are assigned only after all the runs have converted. With two runs the caller's
    // resolution stays as it was, so it must hold a default beforehand.
    width = values[0];
    height = values[1];
    if (!runs[2].empty())
        resolution = values[2];
    return true;
}

std::string preset_sizes_path(const std::string& program_dir)
{
#if QV_GRAY
    const std::string gray = program_dir + "\\config\\preset_sizes_gray.txt";
    if (file_exists(gray))
        return gray;
#endif
    return program_dir + "\\config\\preset_sizes.txt";
}
