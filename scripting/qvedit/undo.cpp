/*
 * Puts the held items back through replace, then empties the list so the destructor spares them.
 */
#include "scripting/qvedit/undo.h"

#include "scripting/qvedit/edit.h"
#include "scripting/qvedit/item.h"

namespace qvedit {

CUndoReplace::~CUndoReplace()
{
    delete_all(items);
}

CUndo* CUndoReplace::apply()
{
    CUndo* reverse = editor->replace(start, end, items);
    items.resize(0);
    return reverse;
}

} // namespace qvedit
