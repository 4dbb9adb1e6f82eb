// One fake in one slot of the seam table, for a test that needs a single seam.
#pragma once

#include "seams/app/seams.h"

namespace qvtest {

// Puts one fake in one slot of the seam table while it lives and puts the table it found back
// when it goes: a test that needs a single seam fakes only that one, e.g.
//   qvtest::FakeSlot<paint::c_tile_pools> pools(&paint::c_seams::pools, &my_pools);
template <class T>
class FakeSlot {
public:
    FakeSlot(T* paint::c_seams::*slot, T* fake) : saved_(paint::seams())
    {
        paint::c_seams table = saved_;
        table.*slot = fake;
        paint::install_seams(table);
    }
    ~FakeSlot() { paint::install_seams(saved_); }
    FakeSlot(const FakeSlot&) = delete;
    FakeSlot& operator=(const FakeSlot&) = delete;

private:
    paint::c_seams saved_;
};

} // namespace qvtest
