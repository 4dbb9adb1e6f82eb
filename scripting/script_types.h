// The eight value types of the script interface and the handles of pictures, layers and
// canvas views.
//
// Each type is a plain record the script copies by value; the three handle types hold an
// index into one of the application's registries (seams/app/pic_registry.h, layer_registry.h,
// canvas_registry.h).  Entries of the registries are never reused, so a handle names one object
// for the whole run and resolves to none once its object is gone.
#pragma once

#include "scripting/angelscript_api.h"

#include <cstdint>

namespace paint {

class CPicture;
class CLayer;
class CanvasView;

namespace qas {

struct qv_image {
    std::int32_t handle;
};
struct qv_layer {
    std::int32_t handle;
};
struct qv_canvas {
    std::int32_t handle;
};
struct qv_point {
    double x;
    double y;
};
struct qv_rgb {
    int r;
    int g;
    int b;
};
struct qv_hsv {
    int h;
    int s;
    int v;
};
struct qv_time {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};
struct qv_size {
    int width;
    int height;
};

// One property of a value type as the script sees it.
struct c_type_property {
    const char* declaration;
    int offset;
};

// One value type: its name, size, application flag and properties.
struct c_value_type {
    const char* name;
    int size;
    asDWORD app_flags;
    const c_type_property* properties;
    int property_count;
};

// The eight types in registration order.
const c_value_type* value_types();
constexpr int value_type_count = 8;

// Registers the types with their properties; false when the engine refuses one.
bool register_value_types(asIScriptEngine* engine);

// Handle to object; null for -1, any other negative number, a number past the last entry and
// an entry whose object is gone.
CPicture* image_from_handle(int handle);
CLayer* layer_from_handle(int handle);
CanvasView* canvas_from_handle(int handle);
// Object to handle: the handle stored in the object; -1 for null.
int handle_of_image(const CPicture* picture);
int handle_of_layer(const CLayer* layer);
int handle_of_canvas(const CanvasView* view);

} // namespace qas
} // namespace paint
