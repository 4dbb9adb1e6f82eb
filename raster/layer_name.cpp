/*
 * Returns the name by value, so it outlives the layer.
 */
#include "raster/layer_name.h"

#include "raster/layer.h"

namespace paint {

std::string get_layer_name(const CLayer* layer)
{
    return layer ? layer->name : std::string();
}

} // namespace paint
