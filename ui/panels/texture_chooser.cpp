/*
 * Binds the generic library shelf, grid and chooser to the textures of the brush library. The
 * traits supply the list, the folders, the brush's present entry and the way to choose one; the
 * widget classes only hand the one shared shelf to their bases.
 */
#include "ui/panels/texture_chooser.h"

#include "brush/brush_params.h"
#include "brush/library_pictures.h"

namespace {

struct texture_traits {
    using entry = paint::c_texture_bitmap;
    static constexpr int cell = 48;
    static constexpr int id = paint::BP_TEXTURE;
    static const ptrvector<entry>& list(const paint::c_brush_mgr& mgr) { return mgr.textures(); }
    static const c_string_list& folders(const paint::c_brush_mgr& mgr) { return mgr.texture_folders(); }
    static const entry* of(const paint::c_brush& brush) { return brush.texture; }
    static void choose(paint::c_brush& brush, entry& texture) { brush.set_texture(&texture, true); }
};

} // namespace

const c_library_shelf& texture_shelf()
{
    // Built on the first call and kept until exit, so references to it outlast the widgets.
    static const c_entry_shelf<texture_traits> shelf;
    return shelf;
}

QTextureItem::QTextureItem() : CLibraryItem(texture_shelf()) {}

QTextureCtrl::QTextureCtrl() : CLibraryGrid(texture_shelf(), [] { return new QTextureItem; }) {}

QTextureCtrl2::QTextureCtrl2() : CLibraryChooser(texture_shelf(), new QTextureCtrl) {}
