// Undo swap files: under memory pressure the idle share writes the largest pending record
// first, frees its tiles, and undo brings every tile back byte for byte (colour, one-bit,
// eight-bit and selection tiles); the file layout; half-written and vanished files; write
// failures and unsound files refused without harm; exclusive, unique file names.
#include "layer_ops_util.h"

#include "document/bitmap_shift.h"
#include "document/temp_files.h"
#include "document/undo_paint.h"
#include "document/undo_selection.h"
#include "foundation/files.h"
#include "foundation/stream.h"
#include "platform/memory_status.h"
#include "platform/mmsystem.h"
#include "platform/path_map.h"
#include "platform/winbase.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

using namespace paint;
using namespace qvtest;

namespace {

// The memory load the manager reads, for the scope of the object.
struct MemoryLoad {
    explicit MemoryLoad(int percent)
    {
        platform::set_meminfo_source([percent] {
            return "MemTotal: 1000000 kB\nMemAvailable: " + std::to_string((100 - percent) * 10000) + " kB\n";
        });
    }
    ~MemoryLoad() { platform::set_meminfo_source({}); }
};

// A clock that advances by a millisecond at every reading.
struct SteppingClock {
    SteppingClock()
    {
        platform::set_time_source([this] { return now++; });
    }
    ~SteppingClock() { platform::set_time_source({}); }
    DWORD now = 1000;
};

struct SwapDoc {
    SwapDoc() : d(320, 256), files(dir.program_path())
    {
        d.pools.swap_files = &files;
    }
    ~SwapDoc() { d.pools.swap_files = nullptr; }
    // One idle share with a generous budget; the done flag it leaves.
    bool idle(int budget = 1000)
    {
        bool done = true;
        files.idle_swap(&budget, &done);
        return done;
    }
    TempDir dir;
    LayerDoc d;
    c_temp_files files;
};

std::vector<unsigned char> file_bytes(const std::string& program_path)
{
    std::ifstream in(platform::to_system_path(program_path), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::int32_t le32(const std::vector<unsigned char>& b, size_t at)
{
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Gives the layer the kind (1 one-bit, 2 eight-bit) and a patterned tile at each place.
void kind_tiles(Layer* layer, int kind, std::initializer_list<std::pair<int, int>> places)
{
    const unsigned char record[4] = {static_cast<unsigned char>(kind), 30, 60, 90};
    layer->set_kind(record);
    for (const auto& p : places) {
        Tile* t = layer->raster_tile(p.first, p.second);
        layer->image->raster->pool()->alloc_tile(t);
        for (int i = 0; i < t->size; ++i)
            t->data[i] = static_cast<unsigned char>(i * 7 + p.first * 13 + p.second);
        layer->set_tile_dirty(p.first, p.second, true);
    }
}

// The selection mask's bytes and flag.
std::vector<unsigned char> selection_state(Pic& pic)
{
    std::vector<unsigned char> out{static_cast<unsigned char>(pic.has_selection)};
    auto* sel = pic.get_selection_mask();
    for (int y = 0; y < sel->height; ++y)
        out.insert(out.end(), sel->at(0, y), sel->at(0, y) + sel->width);
    return out;
}

std::string state(SwapDoc& s)
{
    std::ostringstream out;
    out << snapshot(s.d.pic).diff(PicState{}) << "|";
    PicState p = snapshot(s.d.pic);
    for (const auto& l : p.layers)
        for (const auto& t : l.tiles)
            for (unsigned char b : t)
                out << static_cast<int>(b) << ",";
    for (unsigned char b : selection_state(s.d.pic))
        out << static_cast<int>(b);
    return out.str();
}

// Tiles holding buffers among a record's saved tiles.
int saved_buffers(UndoData* record)
{
    int n = 0;
    if (auto* p = dynamic_cast<UndoPaintData*>(record)) {
        for (int y = 0; y < p->down(); ++y)
            for (int x = 0; x < p->across(); ++x)
                n += p->tile_at(x, y)->data != nullptr;
    } else if (auto* s = dynamic_cast<UndoSelectData*>(record)) {
        for (int y = 0; y < s->down(); ++y)
            for (int x = 0; x < s->across(); ++x)
                n += s->tiles->get_tile(x, y)->data != nullptr;
    }
    return n;
}

TEST(SwapFiles, EveryTileKindComesBackByteForByte)
{
    struct Case {
        const char* name;
        std::function<void(SwapDoc&)> setup; // before the step, not undoable
        std::function<void(SwapDoc&)> step;  // pushes one record
        int type;
    };
    const std::vector<Case> cases = {
        {"colour tiles, compressible and not", [](SwapDoc& s) { sample_content(s.d.pic, s.d.base, 3, 2); },
         [](SwapDoc& s) { s.d.pic.clear_layer(s.d.base); }, UNDO_PAINT},
        {"one-bit tiles", [](SwapDoc& s) { kind_tiles(s.d.base, 1, {{0, 0}, {3, 1}, {4, 3}}); },
         [](SwapDoc& s) { s.d.pic.clear_layer(s.d.base); }, UNDO_PAINT},
        {"eight-bit tiles", [](SwapDoc& s) { kind_tiles(s.d.base, 2, {{1, 0}, {2, 2}}); },
         [](SwapDoc& s) { s.d.pic.clear_layer(s.d.base); }, UNDO_PAINT},
        {"selection tiles",
         [](SwapDoc& s) {
             s.d.pic.select_all();
             auto* sel = s.d.pic.get_selection_mask();
             for (int i = 0; i < 200; ++i)
                 *sel->at((i * 37) % 320, (i * 11) % 256) = static_cast<unsigned char>(i);
             s.d.pic.clear_undo();
         },
         [](SwapDoc& s) { s.d.pic.deselect(); }, UNDO_SELECT},
        {"moved selection", [](SwapDoc& s) { sample_content(s.d.pic, s.d.base, 5, 1); },
         [](SwapDoc& s) {
             s.d.pic.float_selection();
             s.d.pic.move_floating(70, 10);
             s.d.pic.commit_floating();
         },
         UNDO_MOVE_SELECT},
    };
    MemoryLoad high(90);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwapDoc s;
        c.setup(s);
        const std::string before = state(s);
        c.step(s);
        const std::string after = state(s);
        UndoData* record = s.d.pic.history.undo_stack.back();
        ASSERT_EQ(record->type, c.type);
        ASSERT_NE(record->temp_file, nullptr);
        const int buffers = saved_buffers(record);
        ASSERT_GT(buffers, 0);

        EXPECT_TRUE(s.idle());
        ASSERT_EQ(s.files.written.size(), 1);
        EXPECT_EQ(s.files.pending.size(), 0);
        EXPECT_EQ(record->temp_file->state, c_temp_file::RELEASED);
        EXPECT_EQ(saved_buffers(record), 0);
        EXPECT_EQ(state(s), after);

        // The layout: n, then column, row, byte count and bytes, in grid order.
        const std::vector<unsigned char> bytes = file_bytes(record->temp_file->path);
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(le32(bytes, 0), buffers);
        size_t at = 4;
        int last = -1;
        for (int i = 0; i < buffers; ++i) {
            ASSERT_LE(at + 12, bytes.size());
            const int x = le32(bytes, at), y = le32(bytes, at + 4), n = le32(bytes, at + 8);
            EXPECT_GT(y * 1000 + x, last);
            last = y * 1000 + x;
            EXPECT_GT(n, 0);
            at += 12 + static_cast<size_t>(n);
        }
        EXPECT_EQ(at, bytes.size());

        ASSERT_EQ(s.d.pic.undo(), c.type);
        EXPECT_EQ(state(s), before);
        ASSERT_NE(s.d.pic.redo(), 0);
        EXPECT_EQ(state(s), after);
        ASSERT_NE(s.d.pic.undo(), 0);
        EXPECT_EQ(state(s), before);
    }
}

TEST(SwapFiles, OnlyUnderPressureLargestFirstWithinTheBudget)
{
    SwapDoc s;
    sample_content(s.d.pic, s.d.base, 3, 4);
    Layer* big = s.d.add("big", 4);
    sample_content(s.d.pic, big, 6, 1);
    s.d.pic.clear_layer(s.d.base);
    UndoData* small_record = s.d.pic.history.undo_stack.back();
    s.d.pic.clear_layer(big);
    UndoData* big_record = s.d.pic.history.undo_stack.back();
    ASSERT_GT(big_record->temp_file->size, small_record->temp_file->size);
    EXPECT_EQ(s.files.pick_pending(), big_record->temp_file);

    {
        MemoryLoad low(79);
        EXPECT_TRUE(s.idle());
        EXPECT_EQ(s.files.written.size(), 0);
        EXPECT_EQ(s.files.current, nullptr);
    }
    MemoryLoad high(80);
    SteppingClock clock; // a row costs a millisecond
    bool done = true;
    int budget = 2;
    s.files.idle_swap(&budget, &done);
    EXPECT_FALSE(done);
    EXPECT_LT(budget, 0);
    EXPECT_EQ(s.files.current, big_record->temp_file);
    EXPECT_EQ(big_record->temp_file->state, c_temp_file::WRITING);
    EXPECT_GT(saved_buffers(big_record), 0); // nothing freed while half written

    // Undone while half written: the file goes, the tiles were never freed.
    const std::string path = big_record->temp_file->path;
    EXPECT_TRUE(file_exists(path));
    const std::string before = state(s);
    ASSERT_EQ(s.d.pic.undo(), UNDO_PAINT);
    EXPECT_FALSE(file_exists(path));
    EXPECT_EQ(s.files.current, nullptr);
    EXPECT_NE(state(s), before);

    // The rest is finished over later passes; a record with no buffers writes n = 0.
    for (int pass = 0; pass < 50 && !s.files.pending.empty(); ++pass) {
        budget = 3;
        done = true;
        s.files.idle_swap(&budget, &done);
    }
    EXPECT_TRUE(s.files.pending.empty());
    EXPECT_EQ(small_record->temp_file->state, c_temp_file::RELEASED);
}

TEST(SwapFiles, VanishedOrTamperedFilesAreRefused)
{
    MemoryLoad high(95);
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        SwapDoc s;
        sample_content(s.d.pic, s.d.base, 3, 2);
        s.d.pic.clear_layer(s.d.base);
        s.d.pic.clear_layer(s.d.base); // nothing left: a second record without buffers
        UndoData* empty_record = s.d.pic.history.undo_stack.back();
        UndoData* record = s.d.pic.history.undo_stack.at(s.d.pic.history.undo_stack.size() - 2);
        s.idle();
        ASSERT_EQ(record->temp_file->state, c_temp_file::RELEASED);
        EXPECT_EQ(file_bytes(empty_record->temp_file->path), (std::vector<unsigned char>{0, 0, 0, 0}));
        std::vector<unsigned char> bytes = file_bytes(record->temp_file->path);
        const std::string sys = platform::to_system_path(record->temp_file->path);
        if (variant == 0) {
            std::remove(sys.c_str());
        } else {
            if (variant == 1)
                bytes[4] = 200; // a column outside the grid
            else if (variant == 2)
                bytes[8] = static_cast<unsigned char>(bytes[8] + 1); // another row
            else
                bytes.resize(bytes.size() - 1); // cut short
            std::ofstream(sys, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                         static_cast<std::streamsize>(bytes.size()));
        }
        ASSERT_EQ(s.d.pic.undo(), UNDO_PAINT); // the record without buffers
        const int undo = s.d.pic.history.undo_stack.size();
        EXPECT_EQ(s.d.pic.undo(), 0);
        EXPECT_EQ(s.d.pic.history.undo_stack.size(), undo);
        EXPECT_EQ(s.d.pic.history.undo_stack.back(), record);
        EXPECT_EQ(saved_buffers(record), 0);
    }
}

TEST(SwapFiles, FailedWriteKeepsTheTilesAndNamesAreUnique)
{
    MemoryLoad high(95);
    SwapDoc s;
    sample_content(s.d.pic, s.d.base, 3, 1);
    const std::string before = state(s);
    s.d.pic.clear_layer(s.d.base);
    UndoData* record = s.d.pic.history.undo_stack.back();
    const int buffers = saved_buffers(record);
    {
        WriteLimit full(100);
        s.idle();
    }
    EXPECT_EQ(record->temp_file, nullptr);
    EXPECT_TRUE(s.files.pending.empty());
    EXPECT_EQ(s.files.current, nullptr);
    EXPECT_EQ(saved_buffers(record), buffers);
    EXPECT_TRUE(s.idle()); // nothing left to swap
    ASSERT_EQ(s.d.pic.undo(), UNDO_PAINT);
    EXPECT_EQ(state(s), before);

    // A file of the name the next record would take exists already: it is left alone and
    // another name is taken.
    s.d.pic.redo();
    s.d.pic.undo();
    s.d.pic.redo(); // the redo's inverse is pending again
    UndoData* again = s.d.pic.history.undo_stack.back();
    ASSERT_NE(again->temp_file, nullptr);
    const std::string taken = s.files.folder() + "qv" + std::to_string(GetCurrentProcessId()) + "_" +
                              std::to_string(again->temp_file->number) + ".tmp";
    std::ofstream(platform::to_system_path(taken)) << "someone else's";
    s.idle();
    EXPECT_NE(again->temp_file->path, taken);
    EXPECT_EQ(file_bytes(taken).size(), 14u);
    EXPECT_EQ(again->temp_file->state, c_temp_file::RELEASED);
    // The manager going removes its files and unlinks the records.
    const std::string path = again->temp_file->path;
    s.d.pic.clear_undo();
    EXPECT_FALSE(file_exists(path));
    std::remove(platform::to_system_path(taken).c_str());
}

} // namespace
