// Undo swap files: under memory pressure the saved tiles of pixel and selection records go to
// files on disk in idle time, their buffers are freed, and they come back just before the
// record is applied.
//
// There is one manager for the application (get_temp_files, null while there is none: then
// nothing is swapped).  Records register when they are pushed onto either stack and are
// forgotten when they are destroyed.  The idle pass writes the largest pending record first,
// one tile row at a time within its budget, and only while the system memory load is 80
// percent or more.
//
// File layout (little-endian, no header): int32 n, then n entries of int32 column, int32 row,
// int32 byte count s and the s bytes of the tile's buffer as held in memory (colour tiles
// compressed in place first), in grid order.
//
// Safety: files are created exclusively, named after the process and a running number, in the
// temporary folder, and removed with their record or with the manager.  The tiles a file holds
// are those that had buffers when its writing started; tiles a record receives later stay in
// memory, and only what was written is released.  Loading checks every column, row and byte
// count against what was written and installs nothing unless the whole file is sound.  A write
// that fails (full disk, folder gone) gives up swapping that record, which keeps its tiles.
#pragma once

#include "foundation/ptrvector.h"
#include "raster/tiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class t_stream;

namespace paint {

class UndoData;

// One swap file.
class c_temp_file {
public:
    enum : std::int32_t {
        REGISTERED = 0,
        WRITING = 1,
        WRITTEN = 2,
        RELEASED = 3, // written, and the tiles freed in memory
    };

    explicit c_temp_file(std::int64_t bytes);
    // Deletes the file on disk when it was created.
    virtual ~c_temp_file();
    c_temp_file(const c_temp_file&) = delete;
    c_temp_file& operator=(const c_temp_file&) = delete;

    // Reads the tiles back; false, changing nothing, when the file does not match what was
    // written.
    virtual bool load(t_stream* in) = 0;
    // Writes whole tile rows until the budget (milliseconds, decreased by the time taken) runs
    // out; clears *done when rows remain.  Throws "error" when a write fails.
    virtual void write(t_stream* out, int* budget, bool* done) = 0;
    // Frees the buffers of the tiles written.
    virtual void release() = 0;
    // All rows are written.
    virtual bool complete() const = 0;

    // Uncompressed bytes of the tiles with buffers when registered: which file to write first.
    std::int64_t size;
    std::int32_t number;
    std::int32_t state = REGISTERED;
    std::string path;
    bool created = false;
};

// The swap file of an undo record.
class c_undo_temp_file : public c_temp_file {
public:
    c_undo_temp_file(UndoData* r, std::int64_t bytes) : c_temp_file(bytes), record(r) {}
    UndoData* record; // not owned
};

// What a swap file needs of a kind of tile grid.
struct c_tile_types {
    using grid_type = Tiles;
    using tile_type = Tile;
    // Colour tiles are compressed in place before they are written.
    static constexpr bool compress = true;
};
struct c_select_tile_types {
    using grid_type = ScTiles;
    using tile_type = ScTile;
    static constexpr bool compress = false;
};

// The tiles of one grid in a swap file, written over several idle passes.
template <class T>
class t_tf_tiles {
public:
    using grid_type = typename T::grid_type;
    using tile_type = typename T::tile_type;

    explicit t_tf_tiles(grid_type* grid) : grid_(grid) {}

    // Tiles holding a buffer now.
    int count_with_data() const;
    void write(t_stream* out, int* budget, bool* done);
    bool load(t_stream* in);
    void release();
    bool complete() const { return started_ && next_ >= entries_.size(); }

private:
    struct entry {
        int x;
        int y;
        std::int32_t bytes; // as written
    };

    grid_type* grid_;
    bool started_ = false;
    // The tiles of the file, fixed when writing starts, and the next to write.
    std::vector<entry> entries_;
    std::size_t next_ = 0;
};

class UndoPaintData;
class UndoSelectData;

// The swap file of a pixel record (its saved colour tiles).
class c_utf_paint : public c_undo_temp_file {
public:
    explicit c_utf_paint(UndoPaintData* record);
    bool load(t_stream* in) override { return tiles.load(in); }
    void write(t_stream* out, int* budget, bool* done) override { tiles.write(out, budget, done); }
    void release() override { tiles.release(); }
    bool complete() const override { return tiles.complete(); }
    t_tf_tiles<c_tile_types> tiles;
};

// The swap file of a selection record (its saved selection tiles).
class c_utf_select_paint : public c_undo_temp_file {
public:
    explicit c_utf_select_paint(UndoSelectData* record);
    bool load(t_stream* in) override { return tiles.load(in); }
    void write(t_stream* out, int* budget, bool* done) override { tiles.write(out, budget, done); }
    void release() override { tiles.release(); }
    bool complete() const override { return tiles.complete(); }
    t_tf_tiles<c_select_tile_types> tiles;
};

class c_temp_files {
public:
    // Swap files in the system's temporary folder.
    c_temp_files();
    // Swap files in the folder (program path form, with or without a trailing backslash).
    explicit c_temp_files(const std::string& folder);
    // Deletes every swap file, on disk too, and unlinks the records.
    virtual ~c_temp_files();
    c_temp_files(const c_temp_files&) = delete;
    c_temp_files& operator=(const c_temp_files&) = delete;

    // Through the application's manager; nothing (true for load_record) without one.
    // Registers a pixel or selection record (type 5, 23 or 7) once; other records and null
    // are ignored.
    static void add_record(UndoData* record);
    // Makes sure the record's tiles are in memory; false when its file is gone or unsound.
    static bool load_record(UndoData* record);
    // Unregisters the record and deletes its file.
    static void forget(UndoData* record);

    void add(UndoData* record);
    bool load(UndoData* record);
    void remove(UndoData* record);

    // One idle share: while the budget lasts and the memory load is 80 percent or more, the
    // current file is written on (or the largest pending one started); a finished file has
    // its tiles freed.  Clears *done when a file is left half written.
    void idle_swap(int* budget, bool* done);
    // The pending file with the largest size (the earliest of equal ones); null when none.
    c_temp_file* pick_pending();

    // Gives up the current file: stream closed, file deleted, the record keeps its tiles.
    void abandon_current();

    const std::string& folder() const { return folder_; }
    c_temp_file* current = nullptr;
    std::unique_ptr<t_stream> stream;
    ptrvector<c_temp_file> written; // owned
    ptrvector<c_temp_file> pending; // owned

private:
    // Opens a new file for the current one, exclusively, under a name not taken yet.
    void create_current_file();

    std::string folder_;
};

} // namespace paint
