// Alpha channel records and how they are applied: through the channel operations of the
// picture, whose records are the inverses, except the content record, which exchanges grids.
#include "document/undo_alpha.h"

#include "document/alpha_channel.h"
#include "document/picture.h"

#include <memory>

namespace paint {

UndoData* UndoChannelName::apply(Pic& pic)
{
    return pic.do_rename_alpha_channel(channel, name);
}

UndoData* UndoAlphaSaveSelect::apply(Pic&)
{
    if (!channel || !tiles)
        throw "error";
    std::unique_ptr<UndoAlphaSaveSelect> inverse(new UndoAlphaSaveSelect(channel, nullptr));
    inverse->tiles = channel->tiles;
    channel->tiles = tiles;
    tiles = nullptr;
    return inverse.release();
}

UndoData* UndoNewAlpha::apply(Pic& pic)
{
    return pic.do_remove_alpha_channel(channel);
}

UndoDelAlpha::~UndoDelAlpha()
{
    delete channel;
}

UndoData* UndoDelAlpha::apply(Pic& pic)
{
    if (!channel)
        throw "error";
    AlphaChannel* held = channel;
    channel = nullptr;
    try {
        return pic.do_insert_alpha_channel(held, index);
    } catch (...) {
        if (pic.alpha_channels.index_of(held) < 0)
            channel = held; // still the record's to delete
        throw;
    }
}

} // namespace paint
