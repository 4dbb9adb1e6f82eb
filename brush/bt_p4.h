// The dot chains (type 13): five chains of eleven dots whose radii grow from 0.1 by 1.2 a node.
// At the first dab of every paint operation the chains are laid out from the pen, node j of
// chain i at (x + 10ij, y + 10j); every dab then draws the same 55 dots in the engine's paint
// colour, whatever the pen does.
#pragma once

#include "brush/brush_type.h"
#include "brush/brush_type_ids.h"
#include "foundation/points.h"
#include "foundation/ptrvector.h"

namespace paint {

// A node of a chain; deleting a node deletes the rest of its chain.
class c_ki {
public:
    virtual ~c_ki() { delete next; }

    c_ki* next = nullptr;
    c_dpoint position;
    double radius = 0.0;
};

constexpr int P4_CHAINS = 5;
constexpr int P4_NODES = 11;

class c_bt_p4 : public c_brush_type {
public:
    c_bt_p4();
    ~c_bt_p4() override;

    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override;
    // The chains are laid out again at the operation's first dab.
    void begin_paint_hook() override;

    // Owned: the five chain heads.
    ptrvector<c_ki> chains;
    bool needs_layout = false;
};

} // namespace paint
