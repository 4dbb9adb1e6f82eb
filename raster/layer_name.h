// The name of a layer as the layer lists and the canvas's layer-name pop-up show it.
#pragma once

#include <string>

namespace paint {

class CLayer;

// A copy of the layer's name; the empty string for a null layer.
std::string get_layer_name(const CLayer* layer);

} // namespace paint
