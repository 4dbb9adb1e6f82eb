// The application's registries of layers, pictures and canvas views, through which they get
// the small handles that scripts and plug-ins keep (slot `registries` of the seam table; the
// front ends are app_register_layer, app_register_pic and app_register_canvas).
#pragma once

#include "seams/app/seams.h"

namespace paint {

class c_layer_registry;
class c_pic_registry;
class c_canvas_registry;

class c_registries {
public:
    // Null while the application keeps none (layers, pictures and views then keep the id -1).
    virtual c_layer_registry* layer_registry() = 0;
    virtual c_pic_registry* pic_registry() = 0;
    virtual c_canvas_registry* canvas_registry() = 0;

protected:
    ~c_registries() = default;
};

// The installed registries; throws "program error" when none are installed.
inline c_registries& registries()
{
    return require_seam(seams().registries, "registries");
}

} // namespace paint
