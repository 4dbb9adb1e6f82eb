/*
 * Fits the brush library's tips to the generic library grid: tip_traits supplies the lists, the
 * cell size and the calls for a tip, c_entry_shelf makes a shelf of them, and the item, grid and
 * chooser are all built on that one shelf.
 */
#include "ui/widgets/controls/brush_bitmap_chooser.h"

#include "brush/brush_params.h"
#include "brush/library_pictures.h"

namespace {

struct tip_traits {
    using entry = paint::BrushBitmapSource;
    static constexpr int cell = 32;
    static constexpr int id = paint::BP_TIP;
    static const ptrvector<entry>& list(const paint::c_brush_mgr& mgr) { return mgr.tips(); }
    static const c_string_list& folders(const paint::c_brush_mgr& mgr) { return mgr.tip_folders(); }
    static const entry* of(const paint::c_brush& brush) { return brush.tip; }
    // By name and folder: a name that two folders hold is picked as clicked.
    static void choose(paint::c_brush& brush, const entry& tip)
    {
        brush.set_tip_bitmap_by_name(tip.name, tip.folder, true);
    }
};

} // namespace

const c_library_shelf& tip_shelf()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // the widgets.
    static const c_entry_shelf<tip_traits> shelf;
    return shelf;
}

QBrushBitmapItem::QBrushBitmapItem() : CLibraryItem(tip_shelf()) {}

QBrushBitmapCtrl::QBrushBitmapCtrl() : CLibraryGrid(tip_shelf(), [] { return new QBrushBitmapItem; }) {}

QBrushBitmapCtrl2::QBrushBitmapCtrl2() : CLibraryChooser(tip_shelf(), new QBrushBitmapCtrl) {}
