#include "scripting/rendered_paste.h"

#include "document/picture.h"
#include "foundation/bad_alloc.h"
#include "raster/layer.h"
#include "scripting/image_to_layer.h"
#include "seams/app/show_message.h"

#include <QImage>

#include <algorithm>

namespace paint {

namespace {

// What the command dispatcher shows for any failure, memory included.
void report_failure()
{
    show_message("Unknown Error", 0);
}

} // namespace

CLayer* paste_rendering_as_layer(Pic* picture, QSize size, const std::function<void(QImage&)>& render)
{
    if (!picture)
        return nullptr;
    CLayer* current = picture->get_current_clayer();
    if (!current)
        return nullptr;
    // The image first: a picture too large for it gets no layer.
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull()) {
        report_failure();
        return nullptr;
    }
    image.fill(0);
    if (render)
        render(image);

    CLayer* layer = nullptr;
    try {
        layer = picture->new_clayer(picture->index_of_clayer(current) + 1);
        // Tiles reach past the picture's right and bottom edges: what would land there is
        // not the picture's and stays out.
        copy_image_to_layer(picture->tile_mgr, layer, 0, 0, std::min(image.width(), picture->width),
                            std::min(image.height(), picture->height), image, 0, 0, true);
    } catch (...) {
        // The new layer's record is the top of the history: undoing it takes the layer out,
        // and its inverse (the layer with what was copied so far) is dropped.
        if (layer && picture->undo())
            picture->clear_redo();
        report_failure();
        return nullptr;
    }
    picture->invalidate_layer(layer);
    picture->set_current_clayer(layer);
    return layer;
}

} // namespace paint
