// Alpha channels: named, saved selections kept in the picture's channel list, and the undo
// records of the selection and channel operations (document/pic_selection.cpp,
// document/pic_alpha.cpp).
#pragma once

#include "document/undo.h"
#include "raster/tiles.h"

#include <string>

namespace paint {

class Pic;

// A one-channel mask of the picture's size; a tile without a buffer reads as 0.
class AlphaChannel {
public:
    // An unnamed, empty channel of the picture's tile grid on its one-channel pool. Throws
    // qv_bad_alloc.
    explicit AlphaChannel(Pic* picture);
    // Every buffer goes back to the pool.
    virtual ~AlphaChannel();
    AlphaChannel(const AlphaChannel&) = delete;
    AlphaChannel& operator=(const AlphaChannel&) = delete;

    ScTiles* tiles;   // owned; replaced whole by every write
    Pic* picture;     // the owner, not owned
    std::string name;
};

// The selection was inverted; applying it inverts it again.
class UndoSelectReverse : public UndoData {
public:
    UndoSelectReverse() { type = UNDO_SELECT_REVERSE; }
};

// A channel was renamed: the name it had before.
class UndoChannelName : public UndoData {
public:
    UndoChannelName(std::string previous, AlphaChannel* renamed)
        : name(std::move(previous)), channel(renamed)
    {
        type = UNDO_CHANNEL_NAME;
    }
    std::string name;
    AlphaChannel* channel; // not owned
};

// A channel's content was replaced: the grid it had before.
class UndoAlphaSaveSelect : public UndoData {
public:
    UndoAlphaSaveSelect(AlphaChannel* written, ScTiles* previous) : channel(written), tiles(previous)
    {
        type = UNDO_ALPHA_SAVE_SELECT;
    }
    ~UndoAlphaSaveSelect() override { delete tiles; }
    AlphaChannel* channel; // not owned
    ScTiles* tiles;        // owned until applied
};

// A channel was added; it belongs to the picture.
class UndoNewAlpha : public UndoData {
public:
    explicit UndoNewAlpha(AlphaChannel* added) : channel(added) { type = UNDO_NEW_ALPHA; }
    AlphaChannel* channel; // not owned
};

// A channel was removed from the list at the index; the record owns it until it goes back.
class UndoDelAlpha : public UndoData {
public:
    UndoDelAlpha(AlphaChannel* removed, int at) : channel(removed), index(at) { type = UNDO_DEL_ALPHA; }
    ~UndoDelAlpha() override { delete channel; }
    AlphaChannel* channel; // owned while held
    int index;
};

} // namespace paint
