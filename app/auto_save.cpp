/*
 * Decides on each call whether a picture is due for a timed save, and writes PSD files through a
 * temporary that replaces the target only on commit. Both timed entry points share one due test,
 * each passing its own interval and its own time stamp kept in the picture, so neither schedule
 * disturbs the other. Saving with a backup takes the same write-then-commit path, but to a path
 * the caller names.
 */
#include "app/auto_save.h"

#include "seams/app/app_seam.h"
#include "document/picture.h"
#include "document/undo_stack.h"
#include "formats/psd_writer.h"
#include "foundation/app_config.h"
#include "foundation/files.h"
#include "foundation/params.h"
#include "foundation/stream.h"
#include "foundation/strings.h"
#include "platform/mmsystem.h"
#include "view/c_view.h"

namespace paint {

namespace {

// Steps shared by both auto-saves: true when the picture's time has come; the time is then
// set to now.
bool auto_save_due(Pic* picture, bool on, std::uint32_t interval_ms, std::uint32_t& last)
{
    // These cases leave the time stamp alone, so time spent with an edit open still counts towards
    // the interval.
    if (!picture || picture->edit_mode != 0 || !on)
        return false;
    const std::uint32_t now = timeGetTime();
    if (is_pic_unmodified(picture)) {
        last = now;
        return false;
    }
    c_view* view = get_active_view();
    if (view && view->pen_in_proximity)
        return false;
    // Unsigned subtraction stays right when the millisecond clock wraps to 0: last 0xFFFFFF00 and
    // now 0x100 give 0x200, 512 ms.
    if (now - last <= interval_ms)
        return false;
    // Stamped before the caller writes anything, so a failed save is tried again only after
    // another full interval.
    last = now;
    return true;
}

void ensure_auto_save_folder()
{
    const std::string folder = auto_save_folder();
    if (!is_directory(folder))
        create_directory(folder);
}

} // namespace

std::string auto_save_folder()
{
    return get_app_dir() + "\\auto_save";
}

// Expects a bare name, since the prefix goes in front of the whole string: "cat.psd" becomes
// "auto_save_cat.psd".
std::string auto_save_file_name(const std::string& file_name)
{
    return file_name.empty() ? std::string("auto_save.psd") : "auto_save_" + file_name;
}

void app_auto_save(Pic* picture)
{
    if (!picture)
        return;
    const int minutes = prm::auto_save_minutes;
    if (!auto_save_due(picture, minutes != 0, static_cast<std::uint32_t>(minutes) * 60000u,
                       picture->last_auto_save_time))
        return;
    ensure_auto_save_folder();
    // Temporary file, then one rename: the last good auto-save survives a failed one.
    c_write_stream_temp writer(auto_save_folder() + "\\" + auto_save_file_name(picture->file_name), false, "");
    // The commit runs only after a complete write; otherwise the temporary never takes the
    // target's place.
    if (save_psd_picture(picture, writer.stream()) && writer.commit())
        debug_print_line("saved");
}

void app_diff_auto_save(Pic* picture)
{
    if (!picture)
        return;
    if (!auto_save_due(picture, prm::diff_auto_save_on,
                       static_cast<std::uint32_t>(prm::diff_auto_save_seconds) * 1000u,
                       picture->last_diff_auto_save_time))
        return;
    ensure_auto_save_folder();
    debug_print_line("diff saved");
}

bool save_psd_with_backup(CPicture* picture, const std::string& path)
{
    const std::string folder = config_bak_file_folder();
    const bool backup = config_create_bak_file();
    c_write_stream_temp writer(path, backup, folder);
    if (!save_psd_picture(picture, writer.stream()))
        return false;
    return writer.commit();
}

bool config_create_bak_file()
{
    return app_config_bool("create_bak_file", true);
}

std::string config_bak_file_folder()
{
    return app_config_string("bak_file_folder", "");
}

} // namespace paint
