/*
 * Ids index an append-only vector of entries, while a hash set of live pointers answers liveness
 * by address, without reading the layer. The free functions fetch the registry on every call and
 * tolerate its absence.
 */
#include "seams/app/layer_registry.h"

#include "seams/app/registries.h"

namespace paint {

c_layer_registry::~c_layer_registry()
{
    // Frees the entries alone; the layers they point to are not owned.
    for (a_layer* e : entries_)
        delete e;
}

const a_layer* c_layer_registry::at(int id) const
{
    if (id < 0 || id >= count())
        return nullptr;
    return entries_[static_cast<std::size_t>(id)];
}

CLayer* c_layer_registry::find(int id) const
{
    const a_layer* e = at(id);
    return e && !e->removed ? e->layer : nullptr;
}

int c_layer_registry::add(CLayer* layer)
{
    a_layer* e = new a_layer;
    e->layer = layer;
    entries_.push_back(e);
    live_.insert(layer);
    return count() - 1;
}

void c_layer_registry::mark_removed(int id)
{
    if (id < 0 || id >= count())
        return;
    a_layer* e = entries_[static_cast<std::size_t>(id)];
    // A repeated call must not erase again: the address may by then belong to a newer layer, which
    // would lose its live mark.
    if (!e->removed)
        live_.erase(e->layer);
    e->removed = true;
}

} // namespace paint

void app_register_layer(paint::CLayer* layer, std::int32_t* id)
{
    paint::c_layer_registry* r = paint::registries().layer_registry();
    if (!r || !id)
        return;
    *id = r->add(layer);
}

void app_unregister_layer(std::int32_t id)
{
    if (paint::c_layer_registry* r = paint::registries().layer_registry())
        r->mark_removed(id);
}

bool app_is_live_layer(const paint::CLayer* layer)
{
    paint::c_layer_registry* r = paint::registries().layer_registry();
    return r && r->is_live(layer);
}
