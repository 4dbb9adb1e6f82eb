/*
 * Ties two combo boxes to the brush library. Each model copies the tip or texture list once, at
 * construction, and the box translates between its rows and the brush by name and folder. A
 * notification ends in setCurrentIndex; a row change, whether from the user or from that call,
 * comes back through current_index_changed and goes into the current brush. Row -1 means no match
 * and is not written.
 */
#include "ui/widgets/controls/bitmap_ctrls.h"

#include "brush/brush_mgr.h"

namespace {

// The ids whose (empty) names serve as the boxes' tooltips.
constexpr int TIP_LABEL_ID = 250;
constexpr int TEXTURE_LABEL_ID = 252;

const ptrvector<paint::BrushBitmapSource>* library_tips()
{
    paint::c_brush_mgr* mgr = paint::get_brush_mgr();
    return mgr ? &mgr->tips() : nullptr;
}

const ptrvector<paint::c_texture_bitmap>* library_textures()
{
    paint::c_brush_mgr* mgr = paint::get_brush_mgr();
    return mgr ? &mgr->textures() : nullptr;
}

// The library entry's folder, empty without one.
template <class Entry>
std::string folder_of(const Entry* entry)
{
    return entry ? entry->folder : std::string();
}

} // namespace

// Without a brush manager at this moment the list stays empty, as nothing here fills it later.
BrushBitmapModel::BrushBitmapModel() : LibraryListModel(library_tips()) {}

TextureBitmapModel::TextureBitmapModel() : LibraryListModel(library_textures()) {}

// ---- Tip ------------------------------------------------------------------------------------

CBrushBitmapCtrl::CBrushBitmapCtrl()
{
    setFocusPolicy(Qt::NoFocus);
    // setModel puts a filled box on row 0, so the signal is connected only at the end of the
    // constructor; connected earlier, row 0 would be written into the current brush as its tip.
    setModel(&bitmap_model);
    resize(200, 20);
    on_param_changed(paint::current_brush(), paint::BP_ALL);
    setToolTip(brush_param_qname(TIP_LABEL_ID));
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBrushBitmapCtrl::current_index_changed);
}

void CBrushBitmapCtrl::on_brush_switched(paint::c_brush* brush, paint::c_brush*)
{
    on_param_changed(brush, paint::BP_ALL);
}

void CBrushBitmapCtrl::on_param_changed(paint::c_brush* brush, int)
{
    if (!paint::get_brush_mgr() || !brush)
        return;
    // A null tip gives an empty folder, which find_row takes as "/", so the brush's tip name is
    // then looked up in that folder only.
    setCurrentIndex(bitmap_model.find_row(brush->tip_bitmap_name(), folder_of(brush->tip)));
}

void CBrushBitmapCtrl::current_index_changed(int index)
{
    paint::c_brush* brush = paint::current_brush();
    if (!brush || index < 0 || index >= bitmap_model.list.size())
        return;
    const paint::BrushBitmapSource* tip = bitmap_model.list[index];
    brush->set_tip_bitmap_by_name(tip->name, tip->folder, true);
}

// ---- Texture --------------------------------------------------------------------------------

CTextureBitmapCtrl::CTextureBitmapCtrl()
{
    setFocusPolicy(Qt::NoFocus);
    setModel(&texture_model);
    resize(200, 20);
    show_texture(paint::current_brush());
    setToolTip(brush_param_qname(TEXTURE_LABEL_ID));
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CTextureBitmapCtrl::current_index_changed);
}

void CTextureBitmapCtrl::on_brush_switched(paint::c_brush* brush, paint::c_brush*)
{
    on_param_changed(brush, paint::BP_ALL);
}

// The texture row follows a brush switch and the texture's own notification (a texture picked
// in the texture dock), not the other parameters.
void CTextureBitmapCtrl::on_param_changed(paint::c_brush* brush, int id)
{
    if (id == paint::BP_ALL || id == paint::BP_TEXTURE)
        show_texture(brush);
}

void CTextureBitmapCtrl::show_texture(paint::c_brush* brush)
{
    if (!paint::get_brush_mgr() || !brush)
        return;
    setCurrentIndex(texture_model.find_row(brush->texture_name(), folder_of(brush->texture)));
}

void CTextureBitmapCtrl::current_index_changed(int index)
{
    paint::c_brush* brush = paint::current_brush();
    // Row -1, shown for a texture the library does not hold, stops here, so showing such a brush
    // does not alter its texture.
    if (!brush || index < 0 || index >= texture_model.list.size())
        return;
    const paint::c_texture_bitmap* texture = texture_model.list[index];
    brush->set_texture_by_name(texture->name, texture->folder, true);
}
