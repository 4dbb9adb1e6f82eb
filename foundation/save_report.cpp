/*
 * Tells the user which files could not be saved, at once or gathered into one message. A depth
 * counter shared by the whole program says whether a batch is alive; while it is above zero,
 * failed paths wait in a shared list, and the batch that brings it back to zero shows them
 * together.
 */
#include "foundation/save_report.h"

#include "foundation/interface_language.h"
#include "platform/path_map.h"
#include "platform/winuser.h"
#include "seams/app/show_message.h"

#include <algorithm>
#include <vector>

namespace paint {

namespace {

int g_save_report_depth = 0;
std::vector<std::string> g_save_report_pending;

void show_save_failures(const std::vector<std::string>& paths)
{
    std::string text = interface_is_japanese() ? "ファイルの保存に失敗しました" : "Could not save the file";
    for (const std::string& path : paths)
        text += "\n" + platform::to_native_path(path);
    show_message(text, MB_ICONERROR);
}

} // namespace

void report_save_failure(const std::string& path)
{
    if (g_save_report_depth == 0) {
        show_save_failures({path});
        return;
    }
    // A path that fails twice within a batch is listed once.
    if (std::find(g_save_report_pending.begin(), g_save_report_pending.end(), path) == g_save_report_pending.end())
        g_save_report_pending.push_back(path);
}

c_save_report_batch::c_save_report_batch()
{
    ++g_save_report_depth;
}

c_save_report_batch::~c_save_report_batch()
{
    if (--g_save_report_depth > 0 || g_save_report_pending.empty())
        return;
    std::vector<std::string> paths;
    // The shared list is emptied before the message appears, so these paths cannot return in a
    // later batch.
    paths.swap(g_save_report_pending);
    try {
        show_save_failures(paths);
    } catch (...) {
        // The message box of a program that is going down: nothing more can be done.
    }
}

} // namespace paint
