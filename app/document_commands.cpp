// The document commands of the application object: new pictures, opening and saving files,
// and opening a view on a picture.
#include "app/app_object.h"

#include "app/app_helpers.h"
#include "app/app_impl.h"
#include "app/auto_save.h"
#include "app/commands.h"
#include "app/document_commands.h"
#include "app/document_dialogs.h"
#include "app/line_lists.h"
#include "seams/app/command_ids.h"
#include "seams/app/show_message.h"
#include "document/picture.h"
#include "formats/image_files.h"
#include "formats/psd_reader.h"
#include "formats/qvi_file.h"
#include "foundation/app_config.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/files.h"
#include "foundation/params.h"
#include "foundation/save_report.h"
#include "foundation/stream.h"
#include "foundation/string_list.h"
#include "foundation/strings.h"
#include "platform/mmsystem.h"
#include "platform/path_map.h"
#include "platform/winuser.h"
#include "raster/layer.h"
#include "ui/mainwindow/file_dialogs.h"
#include "ui/mainwindow/ui_mgr.h"
#include "view/c_view.h"

#include <memory>

namespace paint {

namespace {

bool japanese()
{
    return g_interface_language == 1;
}

} // namespace

// ---- New pictures -------------------------------------------------------------------------

CPicture* c_app0::new_picture(int width, int height, double resolution, const std::string& name)
{
    if (width == 0)
        show_message("幅が0です", 0);
    else if (height == 0)
        show_message("高さが0です", 0);
    if (width < 1 || height < 1 || width > 30000 || height > 30000)
        return nullptr;
    std::unique_ptr<Pic> picture(new Pic(tile_mgr_, width, height));
    const int fixed = static_cast<int>(resolution * 65536 + 0.5);
    picture->xres_fix = fixed;
    picture->yres_fix = fixed;
    picture->untitled_number = ++untitled_counter_;
    picture->file_name = name;
    Layer* layer = picture->layers->insert_new_layer(0);
    layer->name = "レイヤー1";
    picture->set_current_layer(layer);
    Pic* p = picture.release();
    adopt_picture(p);
    return p;
}

void c_app0::new_picture_dialog()
{
    int width = prm::new_picture_width;
    int height = prm::new_picture_height;
    double& resolution_param = QV_GRAY ? prm::new_picture_resolution_gray : prm::new_picture_resolution;
    int resolution = static_cast<int>(resolution_param);
    if (!document_dialogs().new_image(width, height, resolution))
        return;
    // A zero side goes on to new_picture, which names it; any other value outside the
    // registered ranges is named here, and then nothing is stored or made.
    struct field {
        int value;
        int low, high;
        const char* japanese;
        const char* english;
    };
    const field fields[] = {{width, 1, 30000, "幅", "width"},
                            {height, 1, 30000, "高さ", "height"},
                            {resolution, 1, 2400, "解像度", "resolution"}};
    for (const field& f : fields) {
        const bool zero_side = f.value == 0 && f.high == 30000;
        if (!zero_side && (f.value < f.low || f.value > f.high)) {
            const std::string range = std::to_string(f.low) + (japanese() ? "から" : " to ") + std::to_string(f.high);
            show_message(japanese() ? std::string(f.japanese) + "は" + range + "の範囲で指定してください"
                                    : std::string(f.english) + " must be " + range,
                         0);
            return;
        }
    }
    prm::new_picture_width = width;
    prm::new_picture_height = height;
    resolution_param = resolution;
    new_picture(width, height, resolution, "");
}

CPicture* c_app0::new_picture_preset()
{
    return new_picture(preset_width, preset_height, preset_resolution, "");
}

// ---- Opening ------------------------------------------------------------------------------

CPicture* c_app0::open_dialog()
{
    const std::string start = get_param_string(prm_id::file_folder, "");
    const std::string chosen =
        document_dialogs().open_file_name(japanese() ? "開く" : "Open File", start,
                                          japanese() ? "画像 (*.psd *.qvi *.jpg *.png *.bmp)"
                                                     : "Images (*.psd *.qvi *.jpg *.png *.bmp)");
    if (chosen.empty())
        return nullptr;
    set_param_string(prm_id::file_folder, chosen_folder(chosen));
    add_recent_folder(chosen_folder(chosen));
    return open_file(platform::to_program_path(chosen));
}

CPicture* c_app0::open_file(const std::string& path)
{
    // Absolute first: a relative name must not give the folder "\" nor open twice.
    const std::string full = full_path(path);
    if (full.empty())
        return nullptr;
    if (CPicture* open = find_open_picture(full))
        return open;
    // Anything under the name but a regular file (a folder, a pipe, a device) is refused by
    // the readers as a file that cannot be opened.
    if (!file_exists(full))
        return nullptr;
    const std::string ext = to_lower(extension_part(full));
    std::unique_ptr<Pic> picture;
    if (ext == ".psd" || ext == ".qvi") {
        c_read_stream in(full);
        picture.reset(ext == ".psd" ? load_psd(tile_mgr_, &in) : load_qvi(tile_mgr_, &in));
        if (!picture)
            return nullptr;
        picture->redraw_all_timed();
    } else if (ext == ".bmp" || ext == ".jpg" || ext == ".jpeg" || ext == ".png") {
        picture.reset(load_image_as_pic(full));
        // The file is there but the kit cannot decode it (empty, damaged, another format):
        // a failure of the reader, reported as a damaged PSD is.
        if (!picture)
            throw "error";
    } else {
        return nullptr;
    }
    if (!picture->get_current_layer() && picture->layer_count() > 0)
        picture->set_current_layer(picture->layer_at(0));
    picture->folder = directory_part(full);
    picture->file_name = file_name_part(full);
    Pic* p = picture.release();
    p->update();
    adopt_picture(p);
    add_recent_file(full);
    return p;
}

void c_app0::adopt_picture(CPicture* picture)
{
    if (Pic* p = dynamic_cast<Pic*>(picture)) {
        // Auto-save counts its interval from here.
        p->last_auto_save_time = timeGetTime();
        p->last_diff_auto_save_time = p->last_auto_save_time;
    }
    pic_add_listener(picture, app_impl_pic_listener(app_impl_));
    open_view(picture, 0);
}

CPicture* c_app0::duplicate_picture(CPicture* source, int width, int height)
{
    Pic* from = dynamic_cast<Pic*>(source);
    if (!from || width < 1 || height < 1 || width > 30000 || height > 30000)
        return nullptr;
    std::unique_ptr<Pic> picture(new Pic(tile_mgr_, width, height));
    for (int i = 0; i < from->layer_count(); ++i) {
        Layer* layer = picture->layers->insert_new_layer(i);
        copy_layer_between_pictures(picture.get(), layer, from, from->layer_at(i));
    }
    if (!picture->get_current_layer() && picture->layer_count() > 0)
        picture->set_current_layer(picture->layer_at(0));
    picture->folder = from->folder;
    const std::string ext = extension_part(from->file_name);
    picture->file_name = from->file_name.substr(0, from->file_name.size() - ext.size()) + "のコピー" + ext;
    Pic* p = picture.release();
    p->update();
    adopt_picture(p);
    return p;
}

// ---- Saving -------------------------------------------------------------------------------

bool c_app0::save(CPicture* picture)
{
    if (!picture)
        return false;
    if (picture->folder.empty() || picture->file_name.empty())
        return save_as_dialog(picture, "");
    const bool ok = save_by_extension(picture, picture->folder + picture->file_name);
    if (!ok)
        report_save_failed();
    return ok;
}

bool c_app0::save_as_dialog(CPicture* picture, const std::string& folder)
{
    if (!picture)
        return false;
    std::string start = get_param_string(prm_id::file_folder, "");
    if (!(picture->folder + picture->file_name).empty())
        start = picture->folder + picture->file_name;
    if (!folder.empty())
        start = picture->file_name.empty() ? folder : folder + "\\" + picture->file_name;
    const std::string chosen =
        document_dialogs().save_file_name(japanese() ? "保存" : "save", start,
                                          japanese() ? "画像 (*.psd *.jpg *.png *.bmp)"
                                                     : "Images (*.psd *.png *.jpg *.bmp)");
    if (chosen.empty())
        return false;
    set_param_string(prm_id::file_folder, chosen_folder(chosen));
    add_recent_folder(chosen_folder(chosen));
    const std::string path = platform::to_program_path(chosen);
    const bool ok = save_by_extension(picture, path);
    if (ok) {
        std::string dir = directory_part(path);
        while (dir.size() > 1 && dir[dir.size() - 2] == '\\')
            dir.pop_back();
        picture->folder = dir;
        picture->file_name = file_name_part(path);
        // The window names the active picture by its new name.
        if (picture == get_active_cpicture())
            show_picture_title(picture);
    } else {
        report_save_failed();
    }
    return ok;
}

void c_app0::report_save_failed()
{
    show_message("ファイルの保存に失敗しました", MB_ICONERROR);
}

// The chosen path goes to the image kit as the dialog gives it; unlike the other saves, the
// recent folders are left alone.
bool c_app0::save_web_dialog(CPicture* picture)
{
    Pic* pic = dynamic_cast<Pic*>(picture);
    if (!pic)
        return false;
    c_modal_topmost modal;
    int width = 0, height = 0;
    if (document_dialogs().save_web(pic, width, height) != 1)
        return false;
    // The picture's own folder, as the other save dialogs start; a picture never saved starts in
    // the folder the last web save chose, and without one where the dialog starts by itself.
    const std::string name = strip_extension(picture->file_name);
    const std::string remembered = get_param_string(prm_id::web_folder, "");
    const std::string start = !picture->folder.empty() ? picture->folder + name
                              : remembered.empty()     ? name
                                                       : remembered + "/" + name;
    const std::string chosen =
        document_dialogs().save_file_name(japanese() ? "保存" : "save web", start,
                                          japanese() ? "画像 (*.jpg *.png)" : "Images (*.jpg *.png)");
    if (chosen.empty() || !is_open_picture(picture))
        return false;
    set_param_string(prm_id::web_folder, chosen_folder(chosen));
    const bool ok = save_picture_sized(chosen, picture, width, height, 90);
    if (!ok)
        report_save_failed();
    return ok;
}

// ---- Views and recent lists ---------------------------------------------------------------

void c_app0::open_view(CPicture* picture, int mode)
{
    if (!picture)
        return;
    if (ui_mgr_ && ui_mgr_->forms().empty())
        ui_mgr_->create_form(-1);
    // Mode 0 hosts the canvas view in the own toolkit and puts it into a page of the current
    // main window; the Qt-native view of mode 1 is not part of the program yet.
    auto* view = new c_view(picture, mode);
    add_view(view);
    set_active_view(view);
    set_cursor_kind(cursor_kind_);
}

void c_app0::add_recent_file(const std::string& path)
{
    make_newest_line(recent_files_, path);
    if (ui_mgr_)
        ui_mgr_->add_recent_file_all(path);
}

void c_app0::add_recent_folder(const std::string& folder)
{
    make_newest_line(recent_folders_, folder);
    if (ui_mgr_)
        ui_mgr_->add_save_folder_all(folder);
}

void c_app0::new_picture_sized(int width, int height, double resolution)
{
    new_picture(width, height, resolution, "");
}

// The file menu's recent-file and save-to-folder entries are no commands: what the dispatcher
// would report of a reader's or writer's failure is reported here, not thrown into Qt's
// event loop.
void c_app0::open_recent_file(const std::string& path)
{
    open_dropped_file(path);
}

void c_app0::save_to_folder(const std::string& folder)
{
    try {
        save_as_dialog(get_active_cpicture(), folder);
    } catch (...) {
        show_message("Unknown Error", 0);
    }
}

// ---- Dispatcher entry points --------------------------------------------------------------

void c_app0::exec_command(int id)
{
    dispatch_command(id);
}

bool c_app0::is_command_enabled(int id)
{
    return command_enabled(id);
}

} // namespace paint

// ---- Saving by extension ------------------------------------------------------------------

std::string picture_title(const paint::CPicture* picture)
{
    if (!picture)
        return std::string();
    if (!picture->file_name.empty())
        return picture->file_name;
    const auto* pic = dynamic_cast<const paint::Pic*>(picture);
    return "untitled" + int_to_string(pic ? pic->untitled_number : 0);
}

std::string thumbnail_path(const std::string& path)
{
    const std::string name = path + ".jpg";
    const std::string folder = app_config_string("thumbnail_folder", "");
    if (folder.empty())
        return name;
    return with_trailing_char(folder, '\\') + file_name_part(name);
}

std::string preview_path(const std::string& path)
{
    const std::string name =
        file_title(file_name_part(path)) + ".preview." + app_config_string("preview_file_format", "jpg");
    std::string folder = app_config_string("preview_folder", "");
    if (folder.empty())
        folder = directory_part(path);
    return with_trailing_char(folder, '\\') + name;
}

bool save_by_extension(paint::CPicture* picture, const std::string& path)
{
    using namespace paint;
    if (!picture)
        return false;
    // Inside exec_command's bracket no second one is opened.
    c_pic_set_cmd bracket(picture, picture->command_id == 0 ? CMD_SAVE : 0);
    picture->finish_edit();
    const std::string ext = to_lower(extension_part(path));
    if (ext == ".psd") {
        const bool ok = save_psd_with_backup(picture, path);
        if (ok) {
            if (c_app0* app = get_app())
                app->add_recent_file(path);
            picture->mark_saved();
        }
        // The side files are pictures of their own: one that cannot be written is reported.
        if (app_config_bool("create_thumbnail", false)) {
            const std::string thumbnail = thumbnail_path(path);
            if (!save_preview_image(thumbnail, picture, app_config_int("thumbnail_size", 100)))
                report_save_failure(thumbnail);
        }
        if (app_config_bool("create_preview", false)) {
            const int size = app_config_int("preview_size", 100);
            const std::string preview = preview_path(path);
            const bool written = app_config_string("preview_file_format", "jpg") == "jpg"
                ? save_preview_image_q(preview, picture, size, app_config_int("preview_jpg_quality", 90))
                : save_preview_image2(preview, picture, size);
            if (!written)
                report_save_failure(preview);
        }
        return ok;
    }
    if (ext == ".apd")
        throw "nop";
    if (ext == ".bmp" || ext == ".jpg" || ext == ".png")
        return save_picture_image(path, picture, 90);
    return false;
}

void choose_temp_dir()
{
    const std::string folder = paint::document_dialogs().existing_folder("temp dir");
    if (folder.empty())
        return;
    if (paint::c_config_file* main = get_main_config_file())
        main->set_string("temp_dir", folder);
}
