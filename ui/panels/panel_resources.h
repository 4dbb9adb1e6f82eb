// Where the panels find their pictures: the program folder as Qt names it, and the layer
// list's four pixmaps that the application loads at start-up.
#pragma once

#include <QString>

class QPixmap;

// The program folder with forward slashes and no trailing separator.
QString app_dir_path();

// The layer list's pixmaps, by the application's numbering.
enum : int {
    LAYER_PIXMAP_HIDDEN = 0,
    LAYER_PIXMAP_VISIBLE = 1,
    LAYER_PIXMAP_FOLDER_OPEN = 2,
    LAYER_PIXMAP_FOLDER_CLOSED = 3,
};

// The pixmap when the application has it loaded; null when there is none or its file was
// missing.
const QPixmap* loaded_layer_pixmap(int index);
