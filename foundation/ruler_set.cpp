#include "foundation/ruler_set.h"

namespace paint {

RulerSet::~RulerSet()
{
    delete_all(rulers);
    listeners.resize(0);
}

} // namespace paint
