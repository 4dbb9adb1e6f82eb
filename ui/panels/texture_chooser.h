// The texture chooser, the dock "texture_bitmap": every texture of the brush library as a
// 48 x 48 thumbnail in the grid of ui/widgets/controls/library_grid.h, filtered by texture
// folder; a click makes the texture the current brush's, which the library announces with
// BP_TEXTURE.
// The brush dock's texture box follows a pick only at the next brush switch (it shows on 999).
#pragma once

#include "ui/widgets/controls/library_grid.h"

// The brush library's textures as the choosers see them.
const c_library_shelf& texture_shelf();

class QTextureItem : public CLibraryItem {
    Q_OBJECT
public:
    QTextureItem();
};

class QTextureCtrl : public CLibraryGrid {
    Q_OBJECT
public:
    QTextureCtrl();
};

class QTextureCtrl2 : public CLibraryChooser {
    Q_OBJECT
public:
    QTextureCtrl2();
};
