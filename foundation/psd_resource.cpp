/*
 * Frees the malloc'd bytes with std::free, which ignores null.
 */
#include "foundation/psd_resource.h"

#include <cstdlib>

namespace paint {

PsdImageResource::~PsdImageResource()
{
    std::free(data);
}

} // namespace paint
