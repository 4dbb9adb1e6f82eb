#include "document/undo.h"

#include "document/temp_files.h"
#include "foundation/geometry.h"
#include "raster/tile_mgr.h"

#include <new>

namespace paint {

UndoData::~UndoData()
{
    c_temp_files::forget(this);
}

void UndoData::idle(std::uint32_t)
{
}

UndoData* UndoData::apply(Pic&)
{
    // The empty record, the saved marker, codes no record uses, and kinds whose operations do
    // not exist yet.
    throw "error";
}

void delete_all_undo_records(ptrvector<UndoData>& records)
{
    delete_all(records);
}

c_int_grid* new_undo_flag_grid(int across, int down)
{
    try {
        return new c_int_grid(across, down);
    } catch (const std::bad_alloc&) {
        throw qv_bad_alloc();
    }
}

UndoSet::~UndoSet()
{
    delete_all_undo_records(records);
}

} // namespace paint
