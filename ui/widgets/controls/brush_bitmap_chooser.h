// The tip chooser, the dock "brush_bitmap": every tip picture of the brush library as a 32 x 32
// thumbnail in the grid of library_grid.h, filtered by tip folder; a click makes the tip (by
// its name and folder, so a name held by two folders is picked exactly as clicked) the current
// brush's, which the library announces with BP_TIP.
#pragma once

#include "ui/widgets/controls/library_grid.h"

// The brush library's tips as the choosers see them.
const c_library_shelf& tip_shelf();

class QBrushBitmapItem : public CLibraryItem {
    Q_OBJECT
public:
    QBrushBitmapItem();
};

class QBrushBitmapCtrl : public CLibraryGrid {
    Q_OBJECT
public:
    QBrushBitmapCtrl();
};

class QBrushBitmapCtrl2 : public CLibraryChooser {
    Q_OBJECT
public:
    QBrushBitmapCtrl2();
};
