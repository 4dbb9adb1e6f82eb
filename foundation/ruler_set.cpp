/*
 * Keeps a list of owned rulers and tells listeners when it changes. add and remove update the list
 * before notifying, while the destructor notifies first and deletes afterwards, so listeners can
 * still read the rulers during closing.
 */
#include "foundation/ruler_set.h"

#include "foundation/interface_language.h"

#include <vector>

namespace paint {

namespace {

struct ruler_kind_name {
    int kind;
    const char* japanese;
    const char* english;
};

const ruler_kind_name kind_names[] = {
    {RULER_LINE, "直線", "line"},
    {RULER_PARALLEL, "平行線", "parallel"},
    {RULER_CONCENTRATED, "集中線", "concentrated line"},
    {RULER_CIRCLE, "円", "circle"},
    {RULER_CONCENTRIC, "同心円", "concentric circle"},
};

// The listeners as they are when a notification starts.
std::vector<RulerSetListener*> snapshot(const ptrvector<RulerSetListener>& listeners)
{
    // Copying lets a callback add or remove listeners without upsetting the loop; one removed
    // midway is still called in that round.
    std::vector<RulerSetListener*> out;
    for (int i = 0; i < listeners.size(); ++i)
        out.push_back(listeners.at(i));
    return out;
}

// Unlike ptrvector's remove, takes out one slot only, so a listener added twice stays registered
// once.
template <class T>
void erase_first(ptrvector<T>& list, const T* item)
{
    const int i = list.index_of(item);
    if (i >= 0)
        list.erase_range(i, i + 1);
}

} // namespace

RulerSet::~RulerSet()
{
    for (RulerSetListener* l : snapshot(listeners))
        l->ruler_set_closing(this);
    delete_all(rulers);
    listeners.resize(0);
}

void RulerSet::add(RulerData* ruler)
{
    rulers.push_back(ruler);
    for (RulerSetListener* l : snapshot(listeners))
        l->ruler_added(ruler);
}

void RulerSet::remove(RulerData* ruler)
{
    // The ruler is not deleted here, so listeners receive a live object that has already left the
    // list.
    erase_first(rulers, ruler);
    for (RulerSetListener* l : snapshot(listeners))
        l->ruler_removed(ruler);
}

RulerData* RulerSet::find_by_name(const std::string& name) const
{
    for (int i = 0; i < rulers.size(); ++i)
        if (rulers.at(i)->name == name)
            return rulers.at(i);
    return nullptr;
}

std::string RulerSet::unique_name(const std::string& prefix) const
{
    // The lowest free number wins: with "line1" and "line3" present, the prefix "line" gives
    // "line2".
    for (int n = 1;; ++n) {
        std::string name = prefix + std::to_string(n);
        if (!find_by_name(name))
            return name;
    }
}

void RulerSet::add_listener(RulerSetListener* listener)
{
    listeners.push_back(listener);
}

void RulerSet::remove_listener(RulerSetListener* listener)
{
    erase_first(listeners, listener);
}

std::string ruler_type_name(int kind)
{
    for (const ruler_kind_name& k : kind_names)
        if (k.kind == kind)
            return interface_is_japanese() ? k.japanese : k.english;
    // A kind absent from the table gives an empty name.
    return std::string();
}

} // namespace paint
