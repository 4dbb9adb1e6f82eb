// The rulers a picture keeps: named ruler definitions, with listeners (the ruler panels) that
// hear of additions and removals.
#pragma once

#include "foundation/ptrvector.h"

#include <string>

namespace paint {

// One stored ruler: its name and its definition string.
struct RulerData {
    std::string name;
    std::string value;
};

// What a ruler panel implements to follow a ruler set; every callback has an empty default.
class RulerSetListener {
public:
    virtual ~RulerSetListener() = default;
    virtual void ruler_added(RulerData* ruler) {}
    virtual void ruler_removed(RulerData* ruler) {}
};

class RulerSet {
public:
    RulerSet() = default;
    // Deletes the rulers it holds; the listeners belong to whoever registered them.
    virtual ~RulerSet();
    RulerSet(const RulerSet&) = delete;
    RulerSet& operator=(const RulerSet&) = delete;

    ptrvector<RulerData> rulers;           // owned, in order
    ptrvector<RulerSetListener> listeners; // not owned, in registration order
};

} // namespace paint
