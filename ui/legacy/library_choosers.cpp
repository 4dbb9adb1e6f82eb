/*
 * Keeps two pairs of linked menus in step with the current brush, one pair for its tip and one for
 * its texture. Each chooser creates a folder list and a file list, joins them through their
 * partner pointers and deletes both at the end. A folder pick passes the folder to the application
 * and refills the file list, and a file pick then changes the brush. param_changed works in the
 * other direction, from the brush to the captions. Tips are applied by name and folder, textures
 * by library index.
 */
#include "ui/legacy/library_choosers.h"

#include "brush/library_pictures.h"
#include "seams/app/brush_set_host.h"
#include "toolkit/sgui/menu.h"

#include <algorithm>

namespace paint {

namespace {

// Serves both as the text of the "none" item and as the caption for a brush without a texture. The
// two must be the same text, because select_text finds items by comparing captions.
const char* none_text()
{
    return brush_ui_text("none", "なし");
}

// The folder list left, the file list right, in a chooser w wide.
void lay_out(TControl& folder, TControl& file, int w, int h)
{
    // With w = 204, b is 80: the folder list covers x 2 to 78 and the file list 82 to 200, which
    // leaves 4 pixels between them and 4 at the right.
    const int b = (w - 4) * 4 / 10;
    folder.set_bounds(2, 1, b - 4, h);
    file.set_bounds(b + 2, 1, w - b - 6, h);
}

// Detaches each list before deleting it, so that the chooser keeps no child pointer to a dead
// control. The members are cleared because on_resize tests them.
template <class Chooser>
void delete_lists(Chooser& chooser)
{
    chooser.remove_child(chooser.folder_list);
    chooser.remove_child(chooser.file_list);
    delete chooser.folder_list;
    delete chooser.file_list;
    chooser.folder_list = nullptr;
    chooser.file_list = nullptr;
}

} // namespace

// ---- Tip bitmaps ----------------------------------------------------------------------------

TBrushBitmapDir::TBrushBitmapDir(void* owner) : s_brush_menu_list(owner)
{
    brush_param_id = BP_TIP;
    if (c_brush_mgr* mgr = get_brush_mgr()) {
        add_item(ALL_FOLDERS, 0);
        for (int i = 0; i < mgr->tip_folders().size(); ++i)
            add_item(mgr->tip_folders().get(i), 0);
    }
    set_label(brush_ui_text("brush image folder", "ブラシ画像フォルダ"));
}

void TBrushBitmapDir::on_changed()
{
    if (seams().brush_sets) {
        brush_set_host().set_library_folder(false, caption);
        app_on_message("bitmap_folder_changed", 0, 0);
    }
    // The refill does not depend on the application host; without one the folder is simply not
    // stored.
    fill_file_list();
}

void TBrushBitmapDir::param_changed(c_brush* brush, int id)
{
    if (id != BP_TIP && id != BP_ALL)
        return;
    // While the caption is "all", a tip from a folder "ink" still differs from it, so the list
    // leaves "all" and moves to "ink".
    if (!brush || !brush->tip || brush->tip->folder == caption)
        return;
    // select_text raises no event, so the refill has to be called here. The folder stored by the
    // application stays as it was.
    select_text(brush->tip->folder);
    fill_file_list();
}

void TBrushBitmapDir::fill_file_list()
{
    if (!partner)
        return;
    // Clearing comes before the manager check, so without a manager the file list ends up empty.
    // Its caption survives, since clear_items drops only the items.
    partner->clear_items();
    c_brush_mgr* mgr = get_brush_mgr();
    if (!mgr)
        return;
    const bool all = caption == ALL_FOLDERS;
    // The tag is the index in the whole library, not the position in the filtered menu.
    for (int i = 0; i < mgr->tip_bitmap_count(); ++i)
        if (all || mgr->tip_bitmap_at(i)->folder == caption)
            partner->add_item(mgr->tip_bitmap_file_name(i), i);
}

TBrushBitmapFile::TBrushBitmapFile(void* owner) : s_brush_menu_list(owner)
{
    brush_param_id = BP_TIP;
}

void TBrushBitmapFile::on_changed()
{
    // The tip is chosen by caption and folder, so the tag in value plays no part here.
    if (c_brush* brush = current_brush())
        brush->set_tip_bitmap_by_name(caption, partner ? partner->caption : std::string(), true);
}

void TBrushBitmapFile::param_changed(c_brush* brush, int id)
{
    if ((id == BP_TIP || id == BP_ALL) && brush)
        select_text(brush->tip_bitmap_name());
}

TBrushBitmapSelect::TBrushBitmapSelect(void* owner)
    : file_list(new TBrushBitmapFile), folder_list(new TBrushBitmapDir)
{
    this->owner = owner;
    focus_on_click = false;
    // The partners must be linked before param_changed runs below, because the folder list fills
    // the file list through its partner.
    file_list->partner = folder_list;
    folder_list->partner = file_list;
    file_list->set_parent(this);
    folder_list->set_parent(this);
    c_brush* brush = current_brush();
    file_list->param_changed(brush, BP_TIP);
    folder_list->param_changed(brush, BP_TIP);
    // The two extra pixels are the margin above and below the lists; the layout takes them off
    // again with height() - 2.
    set_height(std::max(file_list->height(), folder_list->height()) + 2);
}

TBrushBitmapSelect::~TBrushBitmapSelect()
{
    delete_lists(*this);
}

void TBrushBitmapSelect::set_width(int w)
{
    lay_out(*folder_list, *file_list, w, height() - 2);
    TWinControl2::set_width(w);
}

void TBrushBitmapSelect::on_resize()
{
    if (folder_list && file_list)
        lay_out(*folder_list, *file_list, width(), height() - 2);
}

// ---- Textures -------------------------------------------------------------------------------

TTextureBitmapDir::TTextureBitmapDir(void* owner) : s_brush_menu_list(owner)
{
    brush_param_id = BP_TEXTURE;
    if (c_brush_mgr* mgr = get_brush_mgr()) {
        add_item(ALL_FOLDERS, 0);
        for (int i = 0; i < mgr->texture_folders().size(); ++i)
            add_item(mgr->texture_folders().get(i), 0);
    }
    set_label(brush_ui_text("texture folder", "テクスチャフォルダ"));
}

void TTextureBitmapDir::on_changed()
{
    if (seams().brush_sets) {
        brush_set_host().set_library_folder(true, caption);
        app_on_message("texture_folder_changed", 0, 0);
    }
    if (!partner)
        return;
    partner->clear_items();
    c_brush_mgr* mgr = get_brush_mgr();
    if (!mgr)
        return;
    // Added before the folder filter, so that "none" is offered in every folder.
    partner->add_item(none_text(), -1);
    const bool all = caption == ALL_FOLDERS;
    for (int i = 0; i < mgr->texture_count(); ++i)
        if (all || mgr->texture_at(i)->folder == caption)
            partner->add_item(mgr->texture_file_name(i), i);
}

void TTextureBitmapDir::param_changed(c_brush* brush, int id)
{
    if ((id != BP_TEXTURE && id != BP_ALL) || !brush || !brush->texture)
        return;
    select_text(brush->texture->folder);
    // Calls the full on_changed rather than a plain refill, so a brush change also stores the
    // texture's folder with the application and sends the message. This happens even when the
    // folder was already selected.
    on_changed();
}

TTextureBitmapFile::TTextureBitmapFile(void* owner) : s_brush_menu_list(owner)
{
    brush_param_id = BP_TEXTURE;
}

void TTextureBitmapFile::on_changed()
{
    c_brush* brush = current_brush();
    c_brush_mgr* mgr = get_brush_mgr();
    // value is the tag of the picked item: a library index, or -1 from the "none" item, which goes
    // to texture_at unchanged.
    if (brush && mgr)
        brush->set_texture(mgr->texture_at(value), true);
}

void TTextureBitmapFile::param_changed(c_brush* brush, int id)
{
    if ((id != BP_TEXTURE && id != BP_ALL) || !brush)
        return;
    select_text(brush->texture ? brush->texture_name() : std::string(none_text()));
}

TTextureBitmapSelect::TTextureBitmapSelect(void* owner)
    : file_list(new TTextureBitmapFile), folder_list(new TTextureBitmapDir)
{
    this->owner = owner;
    focus_on_click = false;
    file_list->partner = folder_list;
    folder_list->partner = file_list;
    file_list->set_parent(this);
    folder_list->set_parent(this);
    if (c_brush* brush = current_brush()) {
        // The order matters: the folder's caption decides what on_changed puts into the file list,
        // and the texture's name can only find its tag once those items exist.
        folder_list->select_text(seams().brush_sets ? brush_set_host().library_folder(true) : std::string());
        folder_list->on_changed();
        file_list->select_text(brush->texture_name());
    }
    set_height(20);
}

TTextureBitmapSelect::~TTextureBitmapSelect()
{
    delete_lists(*this);
}

void TTextureBitmapSelect::set_width(int w)
{
    lay_out(*folder_list, *file_list, w, 18);
    TWinControl2::set_width(w);
}

void TTextureBitmapSelect::on_resize()
{
    if (folder_list && file_list)
        lay_out(*folder_list, *file_list, width(), 18);
}

} // namespace paint
