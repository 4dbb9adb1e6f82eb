// The exception of memory that cannot be obtained for pictures, tiles and tables.
#pragma once

namespace paint {

// Thrown by value when tile, bitmap or table memory cannot be obtained.
class qv_bad_alloc {};

} // namespace paint
