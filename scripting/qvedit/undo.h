// The text editor's undo records.  Every edit replaces a range of the document by a list of
// items; its record holds what to put back, so applying a record is itself a replacement,
// which answers the record of the way back.
#pragma once

#include "foundation/ptrvector.h"

namespace qvedit {

class CEdit;
class CItem;

class CUndo {
public:
    explicit CUndo(CEdit* editor) : editor(editor) {}
    virtual ~CUndo() = default;
    CUndo(const CUndo&) = delete;
    CUndo& operator=(const CUndo&) = delete;

    // Marker records are passed over by undo and redo without being applied; no edit makes one.
    virtual bool is_marker() const { return false; }
    // Performs the record on the editor; answers the record that reverses it, or null.
    virtual CUndo* apply() = 0;

    CEdit* editor;
};

// The range start .. end is to be replaced by the items.
class CUndoReplace : public CUndo {
public:
    CUndoReplace(CEdit* editor) : CUndo(editor) {}
    // Deletes the items still held.
    ~CUndoReplace() override;

    // The items go back into the document; the record holds none afterwards.
    CUndo* apply() override;

    int start = 0;
    int end = 0;
    ptrvector<CItem> items;
};

} // namespace qvedit
