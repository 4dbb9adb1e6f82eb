// The rulers a picture keeps: named ruler definitions, with listeners (the ruler panels) that
// hear of additions and removals, and the display names of the ruler kinds.
#pragma once

#include "foundation/ptrvector.h"

#include <string>
#include <utility>

namespace paint {

class RulerSet;

// One stored ruler: its name and its definition string (view/ruler_text.h).
struct RulerData {
    RulerData() = default;
    RulerData(std::string name_, std::string value_) : name(std::move(name_)), value(std::move(value_)) {}

    std::string name;
    std::string value;
};

// What a ruler panel implements to follow a ruler set; every callback has an empty default.
class RulerSetListener {
public:
    virtual ~RulerSetListener() = default;
    virtual void ruler_added(RulerData* ruler) {}
    // The ruler is still alive during the call.
    virtual void ruler_removed(RulerData* ruler) {}
    // Never sent by the set.
    virtual void ruler_changed(RulerData* ruler) {}
    // The set is being destroyed (its picture closes): its rulers are still alive during the
    // call, and the listener must not reach the set afterwards.
    virtual void ruler_set_closing(RulerSet* set) {}
};

// GUI thread only.  A listener must not register or unregister listeners of the same set from
// inside a notification.
class RulerSet {
public:
    RulerSet() = default;
    // Tells every listener that it closes, then deletes the rulers it holds; the listeners
    // belong to whoever registered them.
    virtual ~RulerSet();
    RulerSet(const RulerSet&) = delete;
    RulerSet& operator=(const RulerSet&) = delete;

    // Appends the ruler (the set owns it from then on) and tells every listener.
    void add(RulerData* ruler);
    // Takes the first entry holding the ruler out of the list (none when it is not there) and
    // tells every listener either way; the caller deletes the ruler afterwards.
    void remove(RulerData* ruler);
    // The first ruler whose name equals the text byte for byte; null when none.
    RulerData* find_by_name(const std::string& name) const;
    // The prefix followed by the smallest N >= 1 that no ruler bears as its name.
    std::string unique_name(const std::string& prefix) const;
    void add_listener(RulerSetListener* listener);
    // Takes the first occurrence out.
    void remove_listener(RulerSetListener* listener);
    int count() const { return rulers.size(); }
    // 0 <= index < count().
    RulerData* get_ruler(int index) const { return rulers.at(index); }
    RulerData* at(int index) const { return rulers.at(index); }
    // Appends without telling anyone (a file read into a fresh picture).
    void push(RulerData* ruler) { rulers.push_back(ruler); }

    ptrvector<RulerData> rulers;           // owned, in order
    ptrvector<RulerSetListener> listeners; // not owned, in registration order
};

// The ruler kinds (setting 30501, the current ruler kind; 0 is none).
enum : int {
    RULER_NONE = 0,
    RULER_LINE = 1,
    RULER_PARALLEL = 2,
    RULER_CONCENTRATED = 3,
    RULER_CIRCLE = 4,
    RULER_CURVE = 5,
    RULER_ELLIPSE = 6,
    RULER_GRID1 = 7,
    RULER_GRID2 = 8,
    RULER_CONCENTRIC = 9,
};

// The display name of a ruler kind in the interface language; empty for the kinds without one
// (5 to 8 and any other).
std::string ruler_type_name(int kind);

} // namespace paint
