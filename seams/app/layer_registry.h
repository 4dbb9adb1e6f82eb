// The application's layer registry.
//
// Every layer registers itself when it is made and marks its entry removed when it dies.
// Entries are never erased, so a layer's registry index (its id, the handle scripts and
// plug-ins use) is never given to another layer.  The registry belongs to the application
// object, which gives it through its seam (seams/app/registries.h); without one, layers keep
// the id -1.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace paint {

class CLayer;

// One registry entry.
struct a_layer {
    CLayer* layer = nullptr;
    bool removed = false;
};

class c_layer_registry {
public:
    c_layer_registry() = default;
    ~c_layer_registry();
    c_layer_registry(const c_layer_registry&) = delete;
    c_layer_registry& operator=(const c_layer_registry&) = delete;

    int count() const { return static_cast<int>(entries_.size()); }
    // The entry of an id; null for an id that was never given.
    const a_layer* at(int id) const;
    // The layer of an id while it lives; null for a removed entry or an unknown id.
    CLayer* find(int id) const;
    // Appends an entry for the layer and returns its index.
    int add(CLayer* layer);
    // Flags the entry as removed; nothing for an unknown id.
    void mark_removed(int id);
    // Whether the layer has an entry that is not removed.
    bool is_live(const CLayer* layer) const { return layer && live_.count(layer) != 0; }

private:
    std::vector<a_layer*> entries_;
    std::unordered_set<const CLayer*> live_;
};

} // namespace paint

// Registers a new layer: with an application registry, *id becomes the number of entries so
// far and an entry for the layer is appended; without one nothing happens.
void app_register_layer(paint::CLayer* layer, std::int32_t* id);
// Flags the entry of a dying layer as removed; nothing without a registry or for id -1.
void app_unregister_layer(std::int32_t id);
// Whether the pointer is a registered layer that has not been destroyed (a layer made later at
// the same address counts as that layer); false without a registry.
bool app_is_live_layer(const paint::CLayer* layer);
