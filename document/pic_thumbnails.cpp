/*
 * Brings layer thumbnails up to a requested level within a time budget in milliseconds that the
 * layers share, clearing done when time runs out so that the caller can tell work is left.
 */
#include "document/layer_thumbnails.h"

#include "document/pic_listener.h"
#include "document/picture.h"
#include "platform/mmsystem.h"
#include "raster/layer.h"

namespace paint {

void update_layer_thumbnail(Layer* layer, int& budget, std::uint8_t& done, int level)
{
    if (!layer)
        return;
    layer->check_thumbnail();
    if (!layer->thumbnail || layer->thumbnail_level >= level)
        return;
    const int across = layer->pic->tiles_across;
    const int down = layer->pic->tiles_down;
    for (int ty = 0; ty < down; ++ty) {
        const DWORD start = timeGetTime();
        for (int tx = 0; tx < across; ++tx)
            update_thumbnail_tile(layer, tx, ty, level);
        budget -= static_cast<int>(timeGetTime() - start);
        // Checked after each tile row, the last included, so an overrun leaves thumbnail_level
        // unraised and the next call starts again at row 0.
        if (budget < 0) {
            done = 0;
            return;
        }
    }
    ++layer->thumbnail_revision;
    if (Pic* pic = dynamic_cast<Pic*>(layer->pic))
        for (int i = 0; i < pic->listeners.size(); ++i)
            pic->listeners.at(i)->on_layer_thumbnail_changed(layer);
    layer->thumbnail_level = level;
}

void update_layer_thumbnails(CPicture* picture, int& budget, std::uint8_t& done, int level)
{
    const int n = picture ? picture->layer_count() : 0;
    for (int i = 0; i < n; ++i) {
        // done is only ever cleared, so the caller has to set it beforehand.
        if (budget < 1)
            done = 0;
        else
            update_layer_thumbnail(picture->layer_at(i), budget, done, level);
    }
}

} // namespace paint
