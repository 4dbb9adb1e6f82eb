// Alpha channel records: a channel renamed, its content replaced, a channel added or removed.
#pragma once

#include "document/undo.h"
#include "raster/tiles.h"

#include <string>
#include <utility>

namespace paint {

class AlphaChannel;

// A channel was renamed: the name it had before.  Applying renames it back.
class UndoChannelName : public UndoData {
public:
    UndoChannelName(std::string previous, AlphaChannel* renamed)
        : name(std::move(previous)), channel(renamed)
    {
        type = UNDO_CHANNEL_NAME;
    }
    UndoData* apply(Pic& pic) override;

    std::string name;
    AlphaChannel* channel; // not owned
};

// A channel's content was replaced: the grid it had before.  Applying exchanges the grids,
// without a listener call or a redraw.
class UndoAlphaSaveSelect : public UndoData {
public:
    UndoAlphaSaveSelect(AlphaChannel* written, ScTiles* previous) : channel(written), tiles(previous)
    {
        type = UNDO_ALPHA_SAVE_SELECT;
    }
    ~UndoAlphaSaveSelect() override { delete tiles; }
    UndoData* apply(Pic& pic) override;

    AlphaChannel* channel; // not owned
    ScTiles* tiles;        // owned until applied
};

// A channel was added; it belongs to the picture.  Applying removes it.
class UndoNewAlpha : public UndoData {
public:
    explicit UndoNewAlpha(AlphaChannel* added) : channel(added) { type = UNDO_NEW_ALPHA; }
    UndoData* apply(Pic& pic) override;

    AlphaChannel* channel; // not owned
};

// A channel was removed from the list at the index; the record owns it until applying puts it
// back there.
class UndoDelAlpha : public UndoData {
public:
    UndoDelAlpha(AlphaChannel* removed, int at) : channel(removed), index(at) { type = UNDO_DEL_ALPHA; }
    ~UndoDelAlpha() override;
    UndoData* apply(Pic& pic) override;

    AlphaChannel* channel; // owned while held
    int index;
};

} // namespace paint
