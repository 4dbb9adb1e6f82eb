// The application's registry of pictures.  Entries are never erased: a picture that is
// destroyed leaves its entry flagged as removed, so a registry index names one picture for the
// whole run (scripts name pictures by it).
//
// The application object gives its registry through its seam (seams/app/registries.h);
// without one registering does nothing and pictures keep the index -1.
#pragma once

#include <unordered_set>
#include <vector>

namespace paint {
class CPicture;

struct a_picture {
    CPicture* picture;
    bool removed;
};

class c_pic_registry {
public:
    std::vector<a_picture> entries;
    // The pictures of the entries not removed: what a handle may still reach.
    std::unordered_set<const CPicture*> live;
};
} // namespace paint

// Appends an entry for the picture and returns its index; -1 without a registry.
int app_register_pic(paint::CPicture* picture);
// Flags the entry at the index as removed; nothing without a registry or for an index it does
// not hold.
void app_unregister_pic(int registry_index);
// Whether the pointer is a registered picture that has not been destroyed (a picture made
// later at the same address counts as that picture); false without a registry.
bool app_is_live_pic(const paint::CPicture* picture);
