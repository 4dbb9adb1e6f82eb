// Alpha channels: default naming, creating, inserting, removing and renaming, and coverage
// moved between the selection, the channels and a layer's mask, each one undo step that undoes
// and redoes exactly.
#include "selection_test_util.h"

#include "document/alpha_channel.h"
#include "document/undo_alpha.h"
#include "raster/layer_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace paint;
using seltest::Doc;

namespace {

// Every notification about channels, one line each.
class ChannelLog : public PicListener {
public:
    ChannelLog() : PicListener("channel_log") {}
    // The new channel comes first and the old one second, so "current アルファ1 -" means that no
    // channel was current before.
    void on_current_channel_changed(AlphaChannel* now, AlphaChannel* old) override
    {
        lines.push_back("current " + label(now) + " " + label(old));
    }
    void on_channel_added(AlphaChannel* c) override { lines.push_back("added " + label(c)); }
    void on_channel_removed(AlphaChannel* c) override { lines.push_back("removed " + label(c)); }
    void on_channel_renamed(AlphaChannel* c) override { lines.push_back("renamed " + label(c)); }
    std::vector<std::string> lines;

private:
    // A null channel is written as "-", which lets switches from or to no channel be logged like
    // the others.
    static std::string label(AlphaChannel* c) { return c ? c->name : "-"; }
};

// The names are in list order, so comparing the result checks the positions of the channels as
// well as their names.
std::vector<std::string> names(const Pic& pic)
{
    std::vector<std::string> out;
    for (int i = 0; i < pic.alpha_channels.size(); ++i)
        out.push_back(pic.alpha_channels.at(i)->name);
    return out;
}

// A channel's grid as bytes, tiles without a buffer as 0s; and whether each tile has one.
std::vector<unsigned char> channel_bytes(const Pic& pic, const AlphaChannel* c)
{
    std::vector<unsigned char> out;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            // Tiles are appended row by row. A tile without a buffer and a tile full of zeros give
            // the same bytes here, so checks that must tell them apart also use tiles_with_buffer.
            c_sc_tile_reader r(c->tiles->get_tile(tx, ty));
            if (r.pixels)
                out.insert(out.end(), r.pixels, r.pixels + r.count);
            else
                out.insert(out.end(), ScTile::RAW_SIZE, 0);
        }
    return out;
}
int tiles_with_buffer(const ScTiles* grid)
{
    int n = 0;
    for (int ty = 0; ty < grid->down(); ++ty)
        for (int tx = 0; tx < grid->across(); ++tx)
            n += grid->get_tile(tx, ty)->data != nullptr;
    return n;
}

// The quotient by 64 picks the tile and the remainder the pixel in it: (65, 65) is pixel (1, 1) of
// tile (1, 1). A tile without a buffer reads as 0, as in channel_bytes.
unsigned char channel_at(const AlphaChannel* c, int x, int y)
{
    c_sc_tile_reader r(c->tiles->get_tile(x / 64, y / 64));
    return r.pixels ? *r.pixel(x % 64, y % 64) : 0;
}

} // namespace

TEST(AlphaChannels, DefaultNamesTakeTheSmallestFreeNumber)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    EXPECT_EQ(pic.default_alpha_channel_name(), "アルファ1");
    pic.new_alpha_channel();
    pic.new_alpha_channel();
    pic.new_alpha_channel();
    EXPECT_EQ(names(pic), (std::vector<std::string>{"アルファ1", "アルファ2", "アルファ3"}));

    // With 1 and 3 present the next is 2; a name the user gave blocks its number too.
    pic.rename_alpha_channel(pic.alpha_channels.at(1), "rough");
    // The renamed channel has given up its number, so 2 is free between 1 and 3.
    EXPECT_EQ(pic.default_alpha_channel_name(), "アルファ2");
    pic.rename_alpha_channel(pic.alpha_channels.at(1), "アルファ2");
    // Now 1, 2 and 3 are all taken, the 2 by a name set through renaming.
    EXPECT_EQ(pic.default_alpha_channel_name(), "アルファ4");
    pic.rename_alpha_channel(pic.alpha_channels.at(0), "アルファ4");
    // The list now holds 4, 2 and 3. The search starts from 1 again and does not continue after
    // the highest number.
    EXPECT_EQ(pic.default_alpha_channel_name(), "アルファ1");
    // Only an exact name counts.
    pic.rename_alpha_channel(pic.alpha_channels.at(0), "アルファ1 ");
    EXPECT_EQ(pic.default_alpha_channel_name(), "アルファ1");
    EXPECT_EQ(Pic::find_alpha_channel(pic.alpha_channels, "アルファ3"), pic.alpha_channels.at(2));
    // The bare prefix is not the name of a channel, so the search returns null and no partial
    // match.
    EXPECT_EQ(Pic::find_alpha_channel(pic.alpha_channels, "アルファ"), nullptr);
}

TEST(AlphaChannels, NewChannelsGoAfterTheCurrentOneAndBecomeCurrent)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    ChannelLog log;
    pic.add_listener(&log);
    pic.new_alpha_channel(); // no current channel: index 0
    // The channel is announced before it becomes current, so a listener already knows it when the
    // switch arrives.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"added アルファ1", "current アルファ1 -"}));
    pic.new_alpha_channel(); // after the last one
    EXPECT_EQ(names(pic), (std::vector<std::string>{"アルファ1", "アルファ2"}));
    pic.set_current_alpha_channel(pic.alpha_channels.at(0));
    pic.new_alpha_channel();
    // The first channel is current, so the new one lands at index 1. Its number is 3 because 1 and
    // 2 are in use: numbers do not follow the order of the list.
    EXPECT_EQ(names(pic), (std::vector<std::string>{"アルファ1", "アルファ3", "アルファ2"}));
    EXPECT_EQ(pic.current_alpha_channel->name, "アルファ3");
    pic.set_current_alpha_channel(nullptr);
    pic.new_alpha_channel();
    // Without a current channel the insertion point is index 0, even when the list already has
    // entries.
    EXPECT_EQ(names(pic).front(), "アルファ4");

    // Setting the current channel again says nothing.
    log.lines.clear();
    pic.set_current_alpha_channel(pic.current_alpha_channel);
    EXPECT_TRUE(log.lines.empty());
    // The log is declared after doc and is destroyed before the picture, so it is detached while
    // both still exist.
    pic.remove_listener(&log);
}

TEST(AlphaChannels, CreateDeleteAndRenameUndoAndRedoExactly)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    pic.new_alpha_channel();
    pic.new_alpha_channel();
    AlphaChannel* first = pic.alpha_channels.at(0);
    AlphaChannel* second = pic.alpha_channels.at(1);
    ASSERT_EQ(pic.current_alpha_channel, second);

    // Creating: undo takes it out, redo puts the same channel back.
    EXPECT_EQ(pic.undo(), UNDO_NEW_ALPHA);
    EXPECT_EQ(names(pic), (std::vector<std::string>{"アルファ1"}));
    // Undoing the creation leaves no channel current; the remaining first channel does not take
    // over.
    EXPECT_EQ(pic.current_alpha_channel, nullptr);
    // The value returned is the type of the record applied. Undoing a creation leaves a deletion
    // record for redo, so redo reports UNDO_DEL_ALPHA; deleting a channel below gives the mirrored
    // pair.
    EXPECT_EQ(pic.redo(), UNDO_DEL_ALPHA);
    // The pointers are compared, not the names: the channel object survives outside the list, and
    // pointers to it stay valid across undo and redo.
    EXPECT_EQ(pic.alpha_channels.at(1), second);
    EXPECT_EQ(pic.current_alpha_channel, second);

    // Deleting the current channel leaves none; undo brings it back at its index, current.
    pic.set_current_alpha_channel(first);
    ChannelLog log;
    pic.add_listener(&log);
    pic.delete_alpha_channel(first);
    EXPECT_EQ(pic.current_alpha_channel, nullptr);
    EXPECT_EQ(names(pic), (std::vector<std::string>{"アルファ2"}));
    // Only the removal is announced. Although the current channel became null, no "current" line
    // follows, so a listener has to draw that from the removal.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"removed アルファ1"}));
    EXPECT_EQ(pic.undo(), UNDO_DEL_ALPHA);
    EXPECT_EQ(pic.alpha_channels.index_of(first), 0);
    EXPECT_EQ(pic.current_alpha_channel, first);
    EXPECT_EQ(pic.redo(), UNDO_NEW_ALPHA);
    EXPECT_EQ(pic.alpha_channels.index_of(first), -1);
    // Puts the first channel back, so that the renaming part starts with both channels in the
    // list.
    pic.undo();

    // Renaming.
    log.lines.clear();
    pic.rename_alpha_channel(second, "線画");
    // The log reads the name when it is called, so this line also shows that the name is already
    // changed when listeners hear of it.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"renamed 線画"}));
    EXPECT_EQ(pic.undo(), UNDO_CHANNEL_NAME);
    EXPECT_EQ(second->name, "アルファ2");
    // A rename has the same record type in both directions, unlike creating and deleting.
    EXPECT_EQ(pic.redo(), UNDO_CHANNEL_NAME);
    EXPECT_EQ(second->name, "線画");
    pic.remove_listener(&log);

    // Null channels, and channels of no list, do nothing; do_rename refuses null.
    const int pushes = doc.probe.pushes;
    pic.delete_alpha_channel(nullptr);
    pic.rename_alpha_channel(nullptr, "x");
    AlphaChannel stranger(&pic);
    pic.delete_alpha_channel(&stranger);
    // The probe counts the announcements of coming changes, so an equal count means that none of
    // the three calls opened an undo step.
    EXPECT_EQ(doc.probe.pushes, pushes);
    EXPECT_THROW(pic.do_rename_alpha_channel(nullptr, "x"), const char*);
}

TEST(AlphaChannels, SelectionIntoAChannelReplacesItsGridAndUndoesExactly)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    pic.new_alpha_channel();
    AlphaChannel* ch = pic.current_alpha_channel;
    const std::vector<unsigned char> empty = channel_bytes(pic, ch);

    // The square covers 60 to 69 in both directions and crosses the tile border at 64, so each of
    // the four tiles of the picture gets a part of it.
    seltest::select_square(doc, 60, 60, 10, 150);
    const int pushes = doc.probe.pushes;
    pic.selection_to_alpha_channel(ch);
    EXPECT_EQ(doc.probe.pushes, pushes + 1);
    EXPECT_EQ(doc.top()->type, UNDO_ALPHA_SAVE_SELECT);
    EXPECT_EQ(tiles_with_buffer(ch->tiles), 4); // every tile, the all-zero ones too
    EXPECT_EQ(channel_at(ch, 65, 65), 150);
    EXPECT_EQ(channel_at(ch, 59, 65), 0);
    const std::vector<unsigned char> written = channel_bytes(pic, ch);

    // Add: the maximum with what the channel held.
    doc.set(60, 60, 30);
    doc.set(10, 10, 99);
    pic.add_selection_to_alpha_channel(ch);
    // The selection is 30 here and the channel holds 150, so the maximum keeps 150. At (10, 10)
    // the selection's 99 wins over 0.
    EXPECT_EQ(channel_at(ch, 60, 60), 150);
    EXPECT_EQ(channel_at(ch, 10, 10), 99);

    EXPECT_EQ(pic.undo(), UNDO_ALPHA_SAVE_SELECT);
    EXPECT_EQ(channel_bytes(pic, ch), written);
    EXPECT_EQ(pic.undo(), UNDO_ALPHA_SAVE_SELECT);
    EXPECT_EQ(channel_bytes(pic, ch), empty);
    // Equal bytes would not show whether the buffers are gone, so they are counted: undo restores
    // the grid without buffers, not one filled with zeros.
    EXPECT_EQ(tiles_with_buffer(ch->tiles), 0);
    EXPECT_EQ(pic.redo(), UNDO_ALPHA_SAVE_SELECT);
    EXPECT_EQ(channel_bytes(pic, ch), written);
    EXPECT_EQ(pic.redo(), UNDO_ALPHA_SAVE_SELECT);
    EXPECT_EQ(channel_at(ch, 10, 10), 99);

    // Adding an empty selection keeps the values, though every tile now has a buffer.
    pic.new_alpha_channel();
    AlphaChannel* other = pic.current_alpha_channel;
    pic.deselect();
    pic.add_selection_to_alpha_channel(other);
    EXPECT_EQ(tiles_with_buffer(other->tiles), 4);
    EXPECT_EQ(channel_bytes(pic, other), empty);
}

TEST(AlphaChannels, ChannelIntoTheSelectionIsOneSelectionEdit)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    pic.new_alpha_channel();
    AlphaChannel* ch = pic.current_alpha_channel;
    seltest::select_square(doc, 70, 70, 4, 222);
    pic.selection_to_alpha_channel(ch);
    pic.deselect();
    seltest::select_square(doc, 5, 5, 2, 44);
    doc.set(71, 71, 250);
    // The flag is cleared by hand while the mask bytes stay, so the next call has to set it
    // itself, and undo has to bring the cleared state back.
    pic.has_selection = false;

    pic.add_alpha_channel_to_selection(ch);
    EXPECT_TRUE(pic.has_selection);
    EXPECT_EQ(doc.at(5, 5), 44);
    EXPECT_EQ(doc.at(70, 70), 222);
    EXPECT_EQ(doc.at(71, 71), 250);
    EXPECT_EQ(doc.probe.modes.back(), 35);
    // Only tile (1, 1) is saved. The channel is 0 all over tile (0, 0), so the maximum leaves the
    // 44s there unchanged.
    EXPECT_EQ(doc.saved(doc.top_select()), (std::vector<std::pair<int, int>>{{1, 1}}));

    pic.alpha_channel_to_selection(ch);
    EXPECT_EQ(doc.at(5, 5), 0);
    EXPECT_EQ(doc.at(71, 71), 222);
    // Loading replaces the selection: the 250 falls back to 222, which leaves exactly the 4 by 4
    // square of the channel.
    EXPECT_EQ(doc.count(222), 16);
    // This time both tiles differ from before: (0, 0) loses its 44s and (1, 1) its 250.
    EXPECT_EQ(doc.saved(doc.top_select()), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}));

    EXPECT_EQ(pic.undo(), UNDO_SELECT);
    EXPECT_EQ(doc.at(5, 5), 44);
    EXPECT_EQ(doc.at(71, 71), 250);
    EXPECT_EQ(pic.undo(), UNDO_SELECT);
    EXPECT_EQ(doc.at(70, 70), 0);
    EXPECT_FALSE(pic.has_selection);

    const int pushes = doc.probe.pushes;
    pic.alpha_channel_to_selection(nullptr);
    pic.add_alpha_channel_to_selection(nullptr);
    pic.selection_to_alpha_channel(nullptr);
    EXPECT_EQ(doc.probe.pushes, pushes);
}

TEST(AlphaChannels, SelectionToALayerWithoutMaskCreatesItAndUndoEmptiesItsTiles)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    Layer* layer = doc.layer;
    seltest::select_square(doc, 20, 20, 5, 255);
    pic.selection_to_layer_mask(layer);
    ASSERT_NE(layer->mask, nullptr);
    ASSERT_EQ(doc.top()->type, UNDO_PAINT);
    auto* rec = static_cast<UndoPaintData*>(doc.top());
    EXPECT_EQ(rec->layer, layer);
    EXPECT_EQ(rec->saved_mask_count(), 4); // empty tiles never equal written ones
    // The record has separate lists for pixels and mask; the layer's own pixels are not touched.
    EXPECT_EQ(rec->saved_count(), 0);
    EXPECT_EQ(layer->mask_value(22, 22), 255);
    EXPECT_EQ(layer->mask_value(50, 50), 0);
    EXPECT_EQ(layer->mask_value(90, 90), 0);
    // The square lies wholly in tile (0, 0), yet tile (1, 1) is flagged too, because its mask
    // changed from the default to 0.
    EXPECT_EQ(pic.tile_info(1, 1)->flags, 1);

    // Writing the same again changes no tile, and keeps the buffers of the mask.
    unsigned char* buffer = layer->mask->get_tile(0, 0)->data;
    pic.selection_to_layer_mask(layer);
    // The step is still pushed, but with no saved tiles. The plain undo below takes off this empty
    // record, so that the next one reaches the step that created the mask.
    EXPECT_EQ(static_cast<UndoPaintData*>(doc.top())->saved_mask_count(), 0);
    EXPECT_EQ(layer->mask->get_tile(0, 0)->data, buffer);
    pic.undo();

    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    ASSERT_NE(layer->mask, nullptr); // the mask object stays
    EXPECT_EQ(layer->mask->get_tile(0, 0)->data, nullptr);
    // A mask tile without a buffer reads as the default of the mask, so the pixel goes from the
    // written 0 back to 255.
    EXPECT_EQ(layer->mask_value(50, 50), 255);
    EXPECT_EQ(pic.redo(), UNDO_PAINT);
    EXPECT_EQ(layer->mask_value(22, 22), 255);
    EXPECT_EQ(layer->mask_value(50, 50), 0);
}

TEST(AlphaChannels, AddingAndSubtractingWithALayerMask)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    Layer* layer = doc.layer;
    const int pushes = doc.probe.pushes;

    // Without a selection, adding to the mask does nothing, not even create it.
    pic.add_selection_to_layer_mask(layer);
    pic.subtract_selection_from_layer_mask(layer);
    pic.layer_mask_to_selection(layer); // no mask: nothing
    EXPECT_EQ(layer->mask, nullptr);
    EXPECT_EQ(doc.probe.pushes, pushes);

    // A mask with data in one tile only: elsewhere it reads its default 255.
    layer->mask = new LayerMask(layer);
    layer->mask->tiles->ensure_tile(0, 0, 0);
    {
        c_sc_tile_access w(layer->mask->get_tile(0, 0));
        *w.pixel(3, 3) = 100;
    }
    pic.add_layer_mask_to_selection(layer); // no selection: loads the mask
    EXPECT_TRUE(pic.has_selection);
    EXPECT_EQ(doc.at(3, 3), 100);
    EXPECT_EQ(doc.at(4, 4), 0);
    // This pixel is in tile (1, 1), which has no buffer, so the mask's default of 255 is what gets
    // loaded.
    EXPECT_EQ(doc.at(80, 80), 255);

    doc.set(4, 4, 60);
    doc.set(3, 3, 130);
    pic.add_selection_to_layer_mask(layer);
    // The maximum of 100 in the mask and 130 in the selection; at (4, 4) it is 0 against 60.
    EXPECT_EQ(layer->mask_value(3, 3), 130);
    EXPECT_EQ(layer->mask_value(4, 4), 60);
    EXPECT_EQ(layer->mask_value(80, 80), 255);
    auto* rec = static_cast<UndoPaintData*>(doc.top());
    // Three of the tiles had no buffer before and count as changed, even where they still read 255
    // as at (80, 80).
    EXPECT_EQ(rec->saved_mask_count(), 4);

    pic.subtract_selection_from_layer_mask(layer);
    // The mask took over 130 from this very selection, so subtracting the selection leaves 0.
    EXPECT_EQ(layer->mask_value(3, 3), 0);
    EXPECT_EQ(layer->mask_value(5, 5), 0);
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_EQ(layer->mask_value(3, 3), 130);
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_EQ(layer->mask_value(3, 3), 100);
    EXPECT_EQ(layer->mask_value(4, 4), 0);

    // Subtracting a mask of 255 everywhere empties the selection; the flag stays set.
    delete layer->mask;
    layer->mask = new LayerMask(layer);
    // This mask has no tiles with data, so the subtraction below works from the default value
    // alone.
    pic.select_all();
    pic.subtract_layer_mask_from_selection(layer);
    // The mask window consists of whole tiles, 2 by 2 of 64, hence 128 and not 100. The count
    // after undo looks only inside the picture.
    EXPECT_EQ(doc.mask_bytes(), std::vector<unsigned char>(128 * 128, 0));
    EXPECT_TRUE(pic.has_selection);
    EXPECT_EQ(pic.undo(), UNDO_SELECT);
    EXPECT_EQ(doc.count(255), 100 * 100);
}

TEST(AlphaChannels, ChannelWriteWithoutMemoryLeavesEverythingAsItWas)
{
    Doc doc(300, 300);
    Pic& pic = doc.pic;
    pic.new_alpha_channel();
    AlphaChannel* ch = pic.current_alpha_channel;
    ScTiles* grid = ch->tiles;
    seltest::select_square(doc, 10, 10, 3, 200);
    const int pushes = doc.probe.pushes;
    // Installed only after the channel and the selection exist, so that the tile allocations of
    // the write itself are the ones that fail.
    set_tile_malloc_hook([](std::size_t) -> void* { return nullptr; });
    EXPECT_THROW(pic.selection_to_alpha_channel(ch), qv_bad_alloc);
    // The hook is not tied to this picture, so it is reset at once. EXPECT_THROW does not end the
    // test when it fails, so this line is reached in that case too.
    set_tile_malloc_hook(nullptr);
    // The same grid pointer shows that the channel switches to a new grid only once the write has
    // succeeded; the unchanged push count shows that no undo step is left behind.
    EXPECT_EQ(ch->tiles, grid);
    EXPECT_EQ(doc.probe.pushes, pushes);
    EXPECT_EQ(tiles_with_buffer(ch->tiles), 0);
}
