// The file dialogs of single layers: a layer exported as an image with its alpha, and a vector
// layer's strokes saved to and loaded from a vector stroke file.  Entry 30701 of the main
// settings file is the folder they start in, as for the open and save-as dialogs.  A save that
// writes nothing says so, as the document saves do.
#include "app/app_object.h"

#include "app/document_dialogs.h"
#include "app/layer_commands.h"
#include "document/picture.h"
#include "formats/image_files.h"
#include "formats/vec_stroke_file.h"
#include "foundation/interface_language.h"
#include "foundation/config_file.h"
#include "foundation/params_table.h"
#include "raster/layer.h"

namespace paint {

namespace {

std::string save_caption()
{
    return interface_is_japanese() ? "保存" : "save";
}

std::string vector_filter()
{
    return interface_is_japanese() ? "画像 (*.kv)" : "Images (*.kv)";
}

// The picture and its layer are still there once a dialog's event loop has returned.
bool still_holds(const c_app0& app, CPicture* picture, Layer* layer)
{
    Pic* pic = dynamic_cast<Pic*>(picture);
    return app.is_open_picture(picture) && pic && pic->index_of_layer(layer) >= 0;
}

} // namespace

bool c_app0::export_png_dialog(CPicture* picture, Layer* layer)
{
    if (!picture || !layer)
        return false;
    const std::string chosen =
        document_dialogs().save_file_name(save_caption(), get_param_string(prm_id::file_folder, ""),
                                          interface_is_japanese() ? "画像 (*.png)" : "Images (*.png)");
    if (chosen.empty())
        return false;
    set_param_string(prm_id::file_folder, chosen_folder(chosen));
    if (!still_holds(*this, picture, layer))
        return false;
    // A name the image kit writes no format for, or a file it cannot write, is said.
    const bool ok = export_layer_image(chosen, picture, layer);
    if (!ok)
        report_save_failed();
    return ok;
}

bool c_app0::export_png_command(CPicture* picture, Layer* layer)
{
    return picture && layer && export_png_dialog(picture, layer);
}

bool c_app0::save_vector_layer_dialog(CPicture* picture, Layer* layer)
{
    if (!picture || !layer)
        return false;
    std::string start = picture->folder + strip_extension(picture->file_name);
    if (start.empty())
        start = get_param_string(prm_id::file_folder, "") + "\\";
    start += "_" + layer->name;
    const std::string chosen = document_dialogs().save_file_name(save_caption(), start, vector_filter());
    if (chosen.empty())
        return false;
    set_param_string(prm_id::file_folder, chosen_folder(chosen));
    if (!still_holds(*this, picture, layer))
        return false;
    bool ok = false;
    try {
        ok = save_vec_strokes(chosen, picture, layer);
    } catch (const char*) {
        // The file could not be opened or written: said below like every failed save.
    }
    if (!ok)
        report_save_failed();
    return ok;
}

void c_app0::load_vector_layer_dialog(CPicture* picture)
{
    if (!picture)
        return;
    const std::string chosen =
        document_dialogs().open_file_name(interface_is_japanese() ? "開く" : "Open File",
                                          get_param_string(prm_id::file_folder, ""), vector_filter());
    Pic* pic = dynamic_cast<Pic*>(picture);
    if (chosen.empty() || !pic || !is_open_picture(picture))
        return;
    // The layer comes once the file has been read: a refused file adds none.
    load_vec_strokes_as_layer(chosen, picture, [pic] { return new_vector_edit_layer(pic, pic->get_current_layer()); });
}

} // namespace paint
