/*
 * Describes the script's value types to the engine from static tables and translates between
 * script handles and the application's objects. Registration walks the type table once, adding
 * each type and then its properties. Handle lookups ask the registries anew at each call and cache
 * nothing here; the reverse direction reads the number stored in the object.
 */
#include "scripting/script_types.h"

#include "document/picture.h"
#include "raster/layer.h"
#include "seams/app/canvas_registry.h"
#include "seams/app/layer_registry.h"
#include "seams/app/pic_registry.h"
#include "seams/app/registries.h"
#include "view/canvas_view.h"

#include <cstddef>

namespace paint {
namespace qas {

namespace {

// Plain data: the engine copies these values bytewise and needs no constructor or destructor. The
// all-ints and all-floats flags tell native calls which registers may carry the struct, so they
// must match its fields.
constexpr asDWORD plain = asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS;
constexpr asDWORD ints = plain | asOBJ_APP_CLASS_ALLINTS;
constexpr asDWORD floats = plain | asOBJ_APP_CLASS_ALLFLOATS;

const c_type_property point_props[] = {
    {"double x", offsetof(qv_point, x)},
    {"double y", offsetof(qv_point, y)},
};
const c_type_property rgb_props[] = {
    {"int r", offsetof(qv_rgb, r)},
    {"int g", offsetof(qv_rgb, g)},
    {"int b", offsetof(qv_rgb, b)},
};
const c_type_property hsv_props[] = {
    {"int h", offsetof(qv_hsv, h)},
    {"int s", offsetof(qv_hsv, s)},
    {"int v", offsetof(qv_hsv, v)},
};
const c_type_property time_props[] = {
    {"int year", offsetof(qv_time, year)},     {"int month", offsetof(qv_time, month)},
    {"int day", offsetof(qv_time, day)},       {"int hour", offsetof(qv_time, hour)},
    {"int minute", offsetof(qv_time, minute)}, {"int second", offsetof(qv_time, second)},
};
const c_type_property size_props[] = {
    {"int width", offsetof(qv_size, width)},
    {"int height", offsetof(qv_size, height)},
};

// Each count must equal the length of its property array, since registration reads that many rows.
// The handle types list none, so scripts cannot reach the number inside.
const c_value_type g_types[value_type_count] = {
    {"qv_image", sizeof(qv_image), ints, nullptr, 0},
    {"qv_layer", sizeof(qv_layer), ints, nullptr, 0},
    {"qv_canvas", sizeof(qv_canvas), ints, nullptr, 0},
    {"qv_point", sizeof(qv_point), floats, point_props, 2},
    {"qv_rgb", sizeof(qv_rgb), ints, rgb_props, 3},
    {"qv_hsv", sizeof(qv_hsv), ints, hsv_props, 3},
    {"qv_time", sizeof(qv_time), ints, time_props, 6},
    {"qv_size", sizeof(qv_size), ints, size_props, 2},
};

static_assert(sizeof(qv_image) == 4 && sizeof(qv_point) == 16 && sizeof(qv_rgb) == 12 &&
                  sizeof(qv_time) == 24 && sizeof(qv_size) == 8,
              "the script sees these sizes");

template <class Entries>
bool live_entry(const Entries& entries, int handle)
{
    // The range test comes first, so -1 never reaches the cast and the indexing: with 3 entries,
    // handle 2 is looked up and 3 is refused.
    return handle >= 0 && handle < static_cast<int>(entries.size()) &&
           !entries[static_cast<std::size_t>(handle)].removed;
}

} // namespace

const c_value_type* value_types()
{
    return g_types;
}

bool register_value_types(asIScriptEngine* engine)
{
    for (const c_value_type& t : g_types) {
        // A type must exist before properties can be attached to it. Types registered before a
        // refusal stay registered.
        if (engine->RegisterObjectType(t.name, t.size, t.app_flags) < 0)
            return false;
        for (int i = 0; i < t.property_count; ++i)
            if (engine->RegisterObjectProperty(t.name, t.properties[i].declaration, t.properties[i].offset) < 0)
                return false;
    }
    return true;
}

CPicture* image_from_handle(int handle)
{
    c_pic_registry* registry = registries().pic_registry();
    if (!registry || !live_entry(registry->entries, handle))
        return nullptr;
    return registry->entries[static_cast<std::size_t>(handle)].picture;
}

CLayer* layer_from_handle(int handle)
{
    c_layer_registry* registry = registries().layer_registry();
    // Layers are found by id through the registry's own search, not by position, so only negative
    // numbers are turned away here.
    return registry && handle >= 0 ? registry->find(handle) : nullptr;
}

CanvasView* canvas_from_handle(int handle)
{
    c_canvas_registry* registry = registries().canvas_registry();
    if (!registry || !live_entry(registry->entries, handle))
        return nullptr;
    return registry->entries[static_cast<std::size_t>(handle)].canvas;
}

int handle_of_image(const CPicture* picture)
{
    return picture ? picture->registry_index : -1;
}

int handle_of_layer(const CLayer* layer)
{
    return layer ? layer->id : -1;
}

int handle_of_canvas(const CanvasView* view)
{
    return view ? view->registry_index : -1;
}

} // namespace qas
} // namespace paint
