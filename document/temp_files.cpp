/*
 * Moves the tiles of undo records out to swap files while memory load is high and reads them back
 * on demand. A record is given a file object that waits in the pending list; idle_swap takes one
 * at a time as current, writes it through the shared stream, frees its tiles and moves it to the
 * written list. Loading puts the saved buffers back into the same grid. Record and file object
 * point at each other, so whatever deletes a file object first clears the record's temp_file.
 * Tiles are freed only after their file has been written and closed without error.
 */
#include "document/temp_files.h"

#include "seams/app/app_seam.h"
#include "document/undo.h"
#include "document/undo_paint.h"
#include "document/undo_selection.h"
#include "foundation/files.h"
#include "foundation/shared_helpers.h"
#include "foundation/stream.h"
#include "platform/mmsystem.h"
#include "platform/winbase.h"
#include "raster/tile.h"
#include "raster/tile_mgr.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace paint {

namespace {

// Numbers of swap files, process-wide.
std::atomic<std::int32_t> g_file_number{0};

// At this load or above idle_swap writes; at 79 it returns without touching a file.
constexpr int SWAP_MEMORY_LOAD = 80;

void write_bytes(t_stream* out, const void* data, int count)
{
    if (count > 0 && out->write(data, count) != count)
        throw "error";
}

// The low byte goes first whatever the machine's byte order: 258 is written as 2, 1, 0, 0. The
// unsigned copy keeps the shifts well defined for negative values.
void write_int(t_stream* out, std::int32_t value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    write_bytes(out, bytes, 4);
}

// Reverses write_int. On a short read it returns false and leaves value unchanged.
bool read_int(t_stream* in, std::int32_t& value)
{
    unsigned char b[4];
    if (in->read(b, 4) != 4)
        return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                      static_cast<std::uint32_t>(b[2]) << 16 |
                                      static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

// Counts the tiles that have data and multiplies by tile_bytes: 1 gives a plain count, RAW_SIZE
// the size the tiles would have uncompressed. A null grid, or one without a tile array, gives 0.
template <class G>
std::int64_t tiles_with_data(const G* grid, std::int64_t tile_bytes)
{
    std::int64_t n = 0;
    if (const auto* all = grid ? grid->tile_array() : nullptr)
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(grid->across()) * grid->down(); ++i)
            n += all[i].data != nullptr;
    return n * tile_bytes;
}

int memory_load()
{
    int load, a, b, c, d, e, f;
    get_memory_status(load, a, b, c, d, e, f);
    return load;
}

} // namespace

// ---- One file ----------------------------------------------------------------------------------

c_temp_file::c_temp_file(std::int64_t bytes) : size(bytes), number(g_file_number++) {}

// The flag is set only once the file has been created on disk, so an object that never got that
// far deletes nothing.
c_temp_file::~c_temp_file()
{
    if (created && !path.empty())
        DeleteFileA(path.c_str());
}

template <class T>
int t_tf_tiles<T>::count_with_data() const
{
    return static_cast<int>(tiles_with_data(grid_, 1));
}

// Writes whole rows until the time budget goes below zero, then returns with done cleared; next_
// remembers where the next call resumes. With entries in rows 0, 0 and 2, the first turn of the
// loop writes two tiles and the second one. Running over budget on the last row still counts as
// finished.
template <class T>
void t_tf_tiles<T>::write(t_stream* out, int* budget, bool* done)
{
    if (!started_) {
        // The list is built once, on the first call, because the count written ahead of the tiles
        // must hold for all later calls.
        entries_.clear();
        if (grid_ && grid_->tile_array())
            for (int y = 0; y < grid_->down(); ++y)
                for (int x = 0; x < grid_->across(); ++x)
                    if (grid_->find_tile(x, y)->data)
                        entries_.push_back({x, y, 0});
        write_int(out, static_cast<std::int32_t>(entries_.size()));
        started_ = true;
        next_ = 0;
    }
    while (next_ < entries_.size()) {
        const DWORD t0 = timeGetTime();
        const int row = entries_[next_].y;
        for (; next_ < entries_.size() && entries_[next_].y == row; ++next_) {
            entry& e = entries_[next_];
            tile_type* tile = grid_->find_tile(e.x, e.y);
            if (T::compress && tile->data) {
                try {
                    compress(tile);
                } catch (const qv_bad_alloc&) {
                    // Written as it is.
                }
            }
            // Taken after compression, which can change the size. A tile that has lost its data
            // since the list was built is still written, with 0 bytes, so the count stays right.
            e.bytes = tile->data ? tile->size : 0;
            write_int(out, e.x);
            write_int(out, e.y);
            write_int(out, e.bytes);
            write_bytes(out, tile->data, e.bytes);
        }
        *budget -= static_cast<int>(timeGetTime() - t0);
        if (*budget < 0 && next_ < entries_.size()) {
            *done = false;
            return;
        }
    }
}

template <class T>
void t_tf_tiles<T>::release()
{
    for (entry& e : entries_) {
        tile_type* tile = grid_->find_tile(e.x, e.y);
        // A tile that changed since it was written stays.
        if (!tile || !tile->data || tile->size != e.bytes || e.bytes == 0)
            continue;
        // The file does not store the encoding, so it is kept on the emptied tile, where load
        // needs it to match the returning bytes.
        const std::uint8_t encoding = tile->encoding;
        grid_->pool()->free_tile(tile);
        tile->encoding = encoding;
    }
}

// Works in two stages: everything is read into separate buffers and checked against entries_, and
// only then are tiles changed. A wrong count, position or size, a failed allocation or a short
// read therefore leaves the grid as it was.
template <class T>
bool t_tf_tiles<T>::load(t_stream* in)
{
    std::int32_t n = 0;
    if (!read_int(in, n) || n < 0 || static_cast<std::size_t>(n) != entries_.size())
        return false;
    std::vector<unsigned char*> buffers(entries_.size(), nullptr);
    auto drop = [&buffers] {
        for (unsigned char* b : buffers)
            std::free(b);
        return false;
    };
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::int32_t x, y, bytes;
        if (!read_int(in, x) || !read_int(in, y) || !read_int(in, bytes))
            return drop();
        const entry& e = entries_[i];
        if (x != e.x || y != e.y || bytes != e.bytes || bytes < 0 || bytes > tile_type::RAW_SIZE)
            return drop();
        if (bytes == 0)
            continue;
        buffers[i] = static_cast<unsigned char*>(tile_malloc(static_cast<std::size_t>(bytes)));
        if (!buffers[i] || in->read(buffers[i], bytes) != bytes)
            return drop();
    }
    // The whole file is sound: the tiles that were released take their buffers.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        tile_type* tile = grid_->find_tile(entries_[i].x, entries_[i].y);
        // A tile that has data was not released or has been filled since; its own pixels win and
        // the buffer is dropped.
        if (!buffers[i] || !tile || tile->data) {
            std::free(buffers[i]);
            continue;
        }
        tile->data = buffers[i];
        tile->size = entries_[i].bytes;
    }
    return true;
}

// The member templates are defined in this source file, so the two tile kinds in use are
// instantiated here for other files to link against.
template class t_tf_tiles<c_tile_types>;
template class t_tf_tiles<c_select_tile_types>;

c_utf_paint::c_utf_paint(UndoPaintData* record)
    : c_undo_temp_file(record, tiles_with_data(record->tiles, Tile::RAW_SIZE)), tiles(record->tiles)
{
}

c_utf_select_paint::c_utf_select_paint(UndoSelectData* record)
    : c_undo_temp_file(record, tiles_with_data(record->tiles, ScTile::RAW_SIZE)), tiles(record->tiles)
{
}

// ---- The manager -------------------------------------------------------------------------------

namespace {

std::string system_temp_folder()
{
    char buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof buffer, buffer);
    // GetTempPathA returns 0 on failure and the needed length when the buffer is too small; both
    // cases fall back to the current directory.
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string(".\\");
}

} // namespace

c_temp_files::c_temp_files() : c_temp_files(system_temp_folder()) {}

c_temp_files::c_temp_files(const std::string& folder) : folder_(folder)
{
    // File names are appended directly to the folder, so it must end in a backslash.
    if (folder_.empty() || folder_.back() != '\\')
        folder_ += '\\';
}

c_temp_files::~c_temp_files()
{
    // The stream goes first, since an open handle would keep the file from being deleted. The file
    // being written is still in pending, so the loop below covers it too.
    stream.reset();
    current = nullptr;
    for (ptrvector<c_temp_file>* list : {&pending, &written}) {
        for (int i = 0; i < list->size(); ++i)
            if (auto* file = dynamic_cast<c_undo_temp_file*>(list->at(i)))
                if (file->record && file->record->temp_file == file)
                    file->record->temp_file = nullptr;
        delete_all(*list);
    }
}

void c_temp_files::add_record(UndoData* record)
{
    if (!record)
        return;
    if (c_temp_files* files = get_temp_files())
        files->add(record);
}

bool c_temp_files::load_record(UndoData* record)
{
    if (!record)
        return false;
    if (!record->temp_file)
        return true;
    c_temp_files* files = get_temp_files();
    return files ? files->load(record) : true;
}

void c_temp_files::forget(UndoData* record)
{
    if (!record || !record->temp_file)
        return;
    if (c_temp_files* files = get_temp_files())
        files->remove(record);
}

// Registers a record without writing anything yet. A record that already has a file, or whose type
// is none of those below, is left alone.
void c_temp_files::add(UndoData* record)
{
    if (!record || record->temp_file)
        return;
    c_undo_temp_file* file = nullptr;
    if (record->type == UNDO_PAINT || record->type == UNDO_MOVE_SELECT) {
        if (auto* paint = dynamic_cast<UndoPaintData*>(record))
            file = new c_utf_paint(paint);
    } else if (record->type == UNDO_SELECT) {
        if (auto* select = dynamic_cast<UndoSelectData*>(record))
            file = new c_utf_select_paint(select);
    }
    if (!file)
        return;
    pending.push_back(file);
    record->temp_file = file;
}

bool c_temp_files::load(UndoData* record)
{
    c_undo_temp_file* file = record->temp_file;
    if (file->created && !file_exists(file->path))
        return false;
    // In any other state the tiles have not left memory or are already back, so there is nothing
    // to read.
    if (file->state != c_temp_file::RELEASED)
        return true;
    try {
        t_file_stream in(file->path, 0);
        if (!file->load(&in))
            return false;
    } catch (...) {
        // The state stays RELEASED after a failure, so a later call tries the file again.
        return false;
    }
    // The tiles are in memory again; the file stays for as long as the record.
    file->state = c_temp_file::WRITTEN;
    return true;
}

void c_temp_files::remove(UndoData* record)
{
    c_undo_temp_file* file = record->temp_file;
    record->temp_file = nullptr;
    // If this file is half written, its handle must be closed before the destructor can delete it
    // from disk.
    if (file == current) {
        current = nullptr;
        stream.reset();
    }
    pending.remove(file);
    written.remove(file);
    delete file;
}

// Picks the largest file, so that each one written frees as much as possible; the earliest added
// wins a tie. For sizes 3, 7, 7 it returns the second. The file stays in pending until it is
// completely written.
c_temp_file* c_temp_files::pick_pending()
{
    c_temp_file* best = nullptr;
    for (int i = 0; i < pending.size(); ++i) {
        c_temp_file* file = pending.at(i);
        if (file->size >= 0 && (!best || file->size > best->size))
            best = file;
    }
    return best;
}

// Builds names such as qv1234_7.tmp from the process id and a number. CREATE_NEW refuses an
// existing file, so nothing is overwritten; after a clash a fresh number is drawn, for up to 100
// attempts.
void c_temp_files::create_current_file()
{
    const std::string pid = std::to_string(GetCurrentProcessId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::int32_t number = attempt == 0 ? current->number : g_file_number++;
        const std::string path = folder_ + "qv" + pid + "_" + std::to_string(number) + ".tmp";
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE && h != nullptr) {
            stream.reset(new t_handle_stream(h));
            current->path = path;
            current->created = true;
            return;
        }
        if (!file_exists(path))
            break; // not a name clash: the folder cannot take the file
    }
    throw "open error";
}

// Gives up the file being written. Its tiles have not been released at this point, so the record
// loses only its link to the file, and clearing that link lets add register it again.
void c_temp_files::abandon_current()
{
    c_temp_file* file = current;
    current = nullptr;
    stream.reset();
    if (!file)
        return;
    if (auto* undo_file = dynamic_cast<c_undo_temp_file*>(file))
        if (undo_file->record && undo_file->record->temp_file == undo_file)
            undo_file->record->temp_file = nullptr;
    pending.remove(file);
    written.remove(file);
    delete file; // and the file on disk
}

void c_temp_files::idle_swap(int* budget, bool* done)
{
    // Measured once per call, so the pass runs on until the budget or the pending files are used
    // up, even if the load drops meanwhile.
    const int load = memory_load();
    while (*budget > 0 && load >= SWAP_MEMORY_LOAD) {
        if (!current) {
            current = pick_pending();
            if (!current)
                return;
        }
        try {
            if (current->state == c_temp_file::REGISTERED || current->state == c_temp_file::WRITING) {
                // An open stream means an earlier call ran out of time in this file, and writing
                // continues where it stopped.
                if (!stream)
                    create_current_file();
                current->state = c_temp_file::WRITING;
                bool row_done = true;
                current->write(stream.get(), budget, &row_done);
                if (!row_done || !current->complete()) {
                    *done = false;
                    return;
                }
            }
            // Closing can still report a failed write, so it comes before release, while the tiles
            // are still in memory. It also ends the exclusive access that would stop load from
            // opening the file.
            if (!stream->close())
                throw "error";
        } catch (...) {
            // Full disk, folder gone: the record keeps its tiles, and swapping goes on with
            // the others in a later pass.
            abandon_current();
            return;
        }
        current->state = c_temp_file::WRITTEN;
        current->release();
        current->state = c_temp_file::RELEASED;
        stream.reset();
        pending.remove(current);
        written.push_back(current);
        current = nullptr;
    }
}

} // namespace paint
