#include "foundation/stream.h"

#include "foundation/files.h"
#include "foundation/strings.h"

#include <algorithm>
#include <cstring>
#include <optional>

// ---------------------------------------------------------------------------------------------
// t_stream

int t_stream::tell()
{
    return seek(0, 1);
}

int t_stream::seek_to(int position)
{
    return seek(position, 0);
}

int t_stream::size()
{
    int here = tell();
    int end = seek(0, 2);
    seek(here, 0);
    return end;
}

t_handle_stream::t_handle_stream(HANDLE handle) : handle_(handle) {}

t_handle_stream::~t_handle_stream()
{
    close();
}

int t_handle_stream::read(void* buffer, int count)
{
    int n = file_read(handle_, buffer, count);
    return n < 0 ? 0 : n;
}

int t_handle_stream::write(const void* buffer, int count)
{
    int n = file_write(handle_, buffer, count);
    return n < 0 ? 0 : n;
}

int t_handle_stream::seek(int offset, int origin)
{
    return file_seek(handle_, offset, origin);
}

bool t_handle_stream::sync()
{
    return handle_ && handle_ != INVALID_HANDLE_VALUE && FlushFileBuffers(handle_);
}

bool t_handle_stream::close()
{
    if (!handle_ || handle_ == INVALID_HANDLE_VALUE)
        return true;
    HANDLE h = handle_;
    handle_ = nullptr;
    return file_close(h);
}

t_file_stream::t_file_stream(const std::string& path, int mode)
{
    HANDLE h = mode == -1 ? create_file_for_write(path) : open_file(path, mode);
    if (h == INVALID_HANDLE_VALUE || h == nullptr)
        throw "open error";
    handle_ = h;
}

// ---------------------------------------------------------------------------------------------
// c_stream

c_stream::c_stream(t_stream* stream) : stream_(stream) {}

c_stream::~c_stream()
{
    delete stream_;
}

int c_stream::read(void* buffer, int count)
{
    return stream_->read(buffer, count);
}

int c_stream::write(const void* buffer, int count)
{
    return stream_->write(buffer, count);
}

void c_stream::skip(int count)
{
    stream_->seek(count, 1);
}

int c_stream::tell()
{
    return stream_->tell();
}

int c_stream::exchange_int(int)
{
    throw "nop";
}

int c_stream::exchange_byte(int)
{
    throw "nop";
}

int c_stream::exchange_bool(int)
{
    throw "nop";
}

std::string c_stream::exchange_string(const std::string&)
{
    throw "nop";
}

void c_stream::ensure_available(int)
{
    throw "nop";
}

// ---------------------------------------------------------------------------------------------
// c_read_stream

namespace {
constexpr int READ_BUFFER_SIZE = 1024;
} // namespace

c_read_stream::c_read_stream(t_stream* stream) : c_stream(stream), buffer_(READ_BUFFER_SIZE)
{
    pos_ = stream_->tell();
    size_ = stream_->size();
    if (pos_ < 0 || size_ < 0)
        throw "load error";  // the base destructor still deletes the stream
}

c_read_stream::c_read_stream(const std::string& path) : c_read_stream(new t_file_stream(path, 0)) {}

c_read_stream::~c_read_stream() = default;

void c_read_stream::drop_buffer()
{
    index_ = 0;
    valid_ = 0;
}

int c_read_stream::read(void* buffer, int count)
{
    if (count < 0)
        throw "load error";
    if (count == 0)
        return 0;  // the buffer may be null
    auto* out = static_cast<unsigned char*>(buffer);
    int buffered = valid_ - index_;
    if (buffered >= count) {
        std::memcpy(out, buffer_.data() + index_, static_cast<size_t>(count));
        index_ += count;
        return count;
    }
    int rest = count - buffered;
    if (rest > size_ - pos_)
        throw "load error";
    std::memcpy(out, buffer_.data() + index_, static_cast<size_t>(buffered));
    drop_buffer();
    if (rest >= READ_BUFFER_SIZE) {
        // Large blocks go straight into the caller's memory.
        int n = stream_->read(out + buffered, rest);
        pos_ += std::max(n, 0);
        if (n != rest)
            throw "load error";
    } else {
        int fill = std::min(READ_BUFFER_SIZE, size_ - pos_);
        int n = stream_->read(buffer_.data(), fill);
        pos_ += std::max(n, 0);
        if (n < rest)
            throw "load error";
        valid_ = n;
        std::memcpy(out + buffered, buffer_.data(), static_cast<size_t>(rest));
        index_ = rest;
    }
    return count;
}

int c_read_stream::write(const void*, int)
{
    throw "error";
}

void c_read_stream::seek(int position)
{
    if (position < 0 || position > size_)
        throw "load error";
    drop_buffer();
    int r = stream_->seek(position, 0);
    if (r != position)
        throw "load error";
    pos_ = r;
}

void c_read_stream::skip(int count)
{
    long long target = static_cast<long long>(tell()) + count;
    if (target < 0 || target > size_)
        throw "load error";
    seek(static_cast<int>(target));
}

int c_read_stream::tell()
{
    return pos_ - (valid_ - index_);
}

int c_read_stream::exchange_int(int)
{
    return stream_read_int(*this);
}

int c_read_stream::exchange_byte(int)
{
    return read_byte();
}

int c_read_stream::exchange_bool(int)
{
    return read_byte() != 0 ? 1 : 0;
}

std::string c_read_stream::exchange_string(const std::string&)
{
    return stream_read_string(*this);
}

void c_read_stream::ensure_available(int count)
{
    if (count < 0 || count > remaining())
        throw "load error";
}

int c_read_stream::read_byte()
{
    unsigned char b;
    if (index_ < valid_) {
        b = buffer_[static_cast<size_t>(index_++)];
        return b;
    }
    read(&b, 1);
    return b;
}

// ---------------------------------------------------------------------------------------------
// c_write_stream

c_write_stream::c_write_stream(t_stream* stream) : c_stream(stream), buffer_(BUFFER_SIZE)
{
    pos_ = stream_->tell();
    if (pos_ < 0)
        throw "error";  // the base destructor still deletes the stream
}

c_write_stream::c_write_stream(const std::string& path) : c_write_stream(new t_file_stream(path, -1)) {}

c_write_stream::~c_write_stream()
{
    if (closed_ || failed_)
        return;
    try {
        flush();
    } catch (...) {
        debug_print_line("write error: data lost while closing a file");
    }
}

void c_write_stream::check_usable()
{
    if (failed_ || closed_)
        throw "error";
}

void c_write_stream::fail()
{
    failed_ = true;
    waiting_ = 0;
    throw "error";
}

int c_write_stream::read(void*, int)
{
    throw "error";
}

int c_write_stream::write(const void* buffer, int count)
{
    check_usable();
    if (count < 0)
        throw "error";
    if (count == 0)
        return 0;  // the buffer may be null
    if (static_cast<long long>(waiting_) + count > BUFFER_SIZE)
        flush();
    if (count > BUFFER_SIZE) {
        int n = stream_->write(buffer, count);
        pos_ += std::max(n, 0);
        if (n != count)
            fail();
    } else {
        std::memcpy(buffer_.data() + waiting_, buffer, static_cast<size_t>(count));
        waiting_ += count;
    }
    return count;
}

void c_write_stream::flush()
{
    check_usable();
    if (waiting_ == 0)
        return;
    int n = stream_->write(buffer_.data(), waiting_);
    pos_ += std::max(n, 0);
    if (n != waiting_)
        fail();
    waiting_ = 0;
}

void c_write_stream::skip(int count)
{
    flush();
    int r = stream_->seek(count, 1);
    if (r < 0)
        fail();
    pos_ = r;
}

int c_write_stream::seek(int position)
{
    flush();
    int r = stream_->seek(position, 0);
    if (r < 0 || r != position)
        fail();
    pos_ = r;
    return r;
}

int c_write_stream::tell()
{
    return pos_ + waiting_;
}

void c_write_stream::sync()
{
    flush();
    if (!stream_->sync())
        fail();
}

void c_write_stream::close(bool sync_to_device)
{
    flush();
    if (sync_to_device && !stream_->sync()) {
        stream_->close();
        fail();
    }
    closed_ = true;
    if (!stream_->close()) {
        failed_ = true;
        throw "error";
    }
}

void c_write_stream::discard()
{
    waiting_ = 0;
    closed_ = true;
    stream_->close();
}

int c_write_stream::exchange_int(int value)
{
    stream_write_int(*this, value);
    return value;
}

int c_write_stream::exchange_byte(int value)
{
    stream_write_byte(*this, value);
    return value;
}

int c_write_stream::exchange_bool(int value)
{
    stream_write_byte(*this, value);
    return value;
}

std::string c_write_stream::exchange_string(const std::string& value)
{
    stream_write_string(*this, value);
    return value;
}

void c_write_stream::ensure_available(int)
{
    throw "error";
}

void c_write_stream::write_bool(int value)
{
    stream_write_byte(*this, value);
}

// ---------------------------------------------------------------------------------------------
// Helpers

namespace {

template <int N>
unsigned long long read_le(c_stream& s)
{
    unsigned char b[N];
    s.read(b, N);
    unsigned long long v = 0;
    for (int i = N - 1; i >= 0; --i)
        v = (v << 8) | b[i];
    return v;
}

template <int N>
void write_le(c_stream& s, unsigned long long v)
{
    unsigned char b[N];
    for (int i = 0; i < N; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
    s.write(b, N);
}

template <int N>
void write_be(c_stream& s, unsigned long long v)
{
    unsigned char b[N];
    for (int i = 0; i < N; ++i)
        b[N - 1 - i] = static_cast<unsigned char>(v >> (8 * i));
    s.write(b, N);
}

} // namespace

int stream_read_int(c_stream& s)
{
    return static_cast<int>(static_cast<uint32_t>(read_le<4>(s)));
}

unsigned stream_read_uint(c_stream& s)
{
    return static_cast<unsigned>(read_le<4>(s));
}

short stream_read_short(c_stream& s)
{
    return static_cast<short>(static_cast<uint16_t>(read_le<2>(s)));
}

char stream_read_char(c_stream& s)
{
    return static_cast<char>(read_le<1>(s));
}

unsigned char stream_read_uchar(c_stream& s)
{
    return static_cast<unsigned char>(read_le<1>(s));
}

bool stream_read_bool(c_stream& s)
{
    return read_le<1>(s) != 0;
}

float stream_read_float(c_stream& s)
{
    uint32_t bits = static_cast<uint32_t>(read_le<4>(s));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double stream_read_double(c_stream& s)
{
    uint64_t bits = read_le<8>(s);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::string stream_read_string(c_stream& s)
{
    int length = stream_read_int(s);
    if (length <= 0)
        return std::string();
    s.ensure_available(length);
    std::string text(static_cast<size_t>(length), '\0');
    s.read(&text[0], length);
    return text;
}

void stream_write_int(c_stream& s, int value)
{
    write_le<4>(s, static_cast<uint32_t>(value));
}

void stream_write_uint(c_stream& s, unsigned value)
{
    write_le<4>(s, value);
}

void stream_write_ushort(c_stream& s, unsigned short value)
{
    write_le<2>(s, value);
}

void stream_write_char(c_stream& s, int value)
{
    write_le<1>(s, static_cast<unsigned>(value));
}

void stream_write_uchar(c_stream& s, int value)
{
    write_le<1>(s, static_cast<unsigned>(value));
}

void stream_write_byte(c_stream& s, int value)
{
    write_le<1>(s, static_cast<unsigned>(value));
}

void stream_write_float(c_stream& s, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    write_le<4>(s, bits);
}

void stream_write_double(c_stream& s, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    write_le<8>(s, bits);
}

void stream_write_short_be(c_stream& s, short value)
{
    write_be<2>(s, static_cast<uint16_t>(value));
}

void stream_write_ushort_be(c_stream& s, unsigned short value)
{
    write_be<2>(s, value);
}

void stream_write_int_be(c_stream& s, int value)
{
    write_be<4>(s, static_cast<uint32_t>(value));
}

void stream_write_string(c_stream& s, const std::string& value)
{
    stream_write_int(s, static_cast<int>(value.size()));
    if (!value.empty())
        s.write(value.data(), static_cast<int>(value.size()));
}

// ---------------------------------------------------------------------------------------------
// Whole files

std::string read_file_text(const std::string& path)
{
    if (!file_exists(path))
        return std::string();
    t_file_stream file(path, 0);
    int size = file.size();
    if (size < 0)
        throw "load error";
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && file.read(&text[0], size) != size)
        throw "load error";
    return text;
}

void write_file_text(const std::string& path, const std::string& text)
{
    std::string folder = directory_part(path);
    if (!folder.empty())
        create_directories(full_path(folder));
    c_write_stream_temp save(path);
    save.stream()->write(text.data(), static_cast<int>(text.size()));
    save.commit();
}

// ---------------------------------------------------------------------------------------------
// Safe save

namespace {

// How long a save waits for another save in the same folder to finish a step.
constexpr int save_turn_wait_ms = 10000;

// The saves of one folder's files take turns (platform::lock_folder) for the steps that must
// not interleave with another save of the same file: sweeping what killed saves left, checking
// the target and making the temporary file; staging the backup and the renames.  A folder that
// cannot be locked at all (a file system without locks) is saved to without turns; one that
// another save keeps locked past the wait is busy ("open error").
class c_save_turn {
public:
    explicit c_save_turn(const std::string& folder) : handle_(platform::lock_folder(folder, save_turn_wait_ms))
    {
        if (handle_ == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
            debug_print_line("save: the folder is kept busy by another save: " + folder);
            throw "open error";
        }
    }
    ~c_save_turn()
    {
        if (held())
            CloseHandle(handle_);
    }
    c_save_turn(const c_save_turn&) = delete;
    c_save_turn& operator=(const c_save_turn&) = delete;

    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// The file a save replaces: a symbolic link is followed to the file it names, so the link
// stays and its target gets the new content.  Throws "open error" when the links go nowhere.
std::string save_target(const std::string& target)
{
    std::string resolved = platform::resolve_links(target);
    if (resolved.empty())
        throw "open error";
    return resolved;
}

// Creates the temporary file of a save beside the file it replaces.  Its name is new and
// unpredictable, and it is created exclusively without following links: in a folder others
// can write, nothing planted under a name (a link to someone's file, a stale file of a killed
// save, a folder) is ever opened, truncated or renamed over the document.  An existing target
// must be writable (a read-only file is refused, as writing into it would be); the new file
// is private until it takes the target's permissions, or those of any new file.
t_handle_stream* open_temporary(const std::string& resolved, bool exists, std::string* written)
{
    if (exists) {
        // Only a file is replaced: a device or a pipe would be renamed away, not written.
        if (!is_regular_file(resolved))
            throw "open error";
        const DWORD attributes = GetFileAttributesA(resolved.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            throw "open error";
        t_file_stream probe(resolved, 1);  // the user's right to write it; nothing is changed
    }
    HANDLE h = platform::create_unique_file(temp_file_prefix(resolved), temp_file_suffix, written);
    if (h == INVALID_HANDLE_VALUE)
        throw "open error";
    auto* file = new t_handle_stream(h);
    if (!(exists ? platform::copy_file_mode(h, resolved) : platform::set_new_file_mode(h))) {
        delete file;
        delete_file(*written);
        throw "open error";
    }
    return file;
}

} // namespace

c_write_stream_temp::c_write_stream_temp(const std::string& target, bool keep_backup,
                                         const std::string& backup_folder)
    : c_write_stream_temp(target, keep_backup, backup_folder, true)
{
}

c_write_stream_temp::c_write_stream_temp(const std::string& target)
    : c_write_stream_temp(target, false, std::string(), false)
{
}

c_write_stream_temp::c_write_stream_temp(const std::string& target, bool keep_backup,
                                         const std::string& backup_folder, bool backups)
    : target_(target),
      resolved_(save_target(target)),
      existed_(file_exists(resolved_)),
      backup_folder_(backup_folder),
      keep_backup_(keep_backup),
      backups_(backups)
{
    // What killed saves left goes first: on a full device it is the room the new file needs.
    // In its turn no other save of the file is between its steps, so a backup temporary that is
    // a second name of the file is a killed save's too; without turns it may be one being
    // staged, and stays.
    const c_save_turn turn(directory_part(resolved_));
    const std::string spared = turn.held() ? std::string() : resolved_;
    remove_stale_temporaries(resolved_, spared);
    if (backups_)
        remove_stale_temporaries(backup_path(), spared);
    stream_.reset(new c_write_stream(open_temporary(resolved_, existed_, &written_)));
}

c_write_stream_temp::~c_write_stream_temp()
{
    if (!finished_)
        abandon();
}

std::string c_write_stream_temp::backup_path() const
{
    std::string bak = backup_file_name(resolved_);
    if (backup_folder_.empty())
        return bak;
    return with_trailing_char(backup_folder_, '\\') + file_name_part(bak);
}

void c_write_stream_temp::abandon()
{
    finished_ = true;
    if (stream_) {
        stream_->discard();
        stream_.reset();
    }
    delete_file(written_);
}

namespace {

// Copies the whole file at `from` into the open file; false on any failure.
bool copy_file_into(const std::string& from, HANDLE to)
{
    HANDLE in = open_file(from, 0);
    if (in == INVALID_HANDLE_VALUE || !in)
        return false;
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        DWORD put = 0;
        if (!WriteFile(to, buffer.data(), got, &put, nullptr) || put != got) {
            ok = false;
            break;
        }
    }
    return file_close(in) && ok;
}

// A copy of the target under a new temporary name beside the backup, for a backup folder
// where no hard link to the target can be made; empty on failure.  The copy stays open in
// *held, and so locked, until it has its name.
std::string staged_copy(const std::string& target, const std::string& backup, HANDLE* held)
{
    std::string staged;
    HANDLE h = platform::create_unique_file(temp_file_prefix(backup), temp_file_suffix, &staged);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    if (!copy_file_into(target, h) || !platform::copy_file_mode(h, target) || !FlushFileBuffers(h)) {
        file_close(h);
        delete_file(staged);
        return std::string();
    }
    *held = h;
    return staged;
}

// Keeps the current content of the target as the backup.  The backup is staged under a new
// temporary name (a hard link, or a copy where links cannot be made) and then renamed over an
// older backup, so an older backup is only replaced by a complete one.
bool keep_backup_of(const std::string& target, const std::string& backup)
{
    std::string staged;
    HANDLE held = nullptr;
    if (!platform::create_unique_link(target, temp_file_prefix(backup), temp_file_suffix, &staged))
        staged = staged_copy(target, backup, &held);
    if (staged.empty())
        return false;
    const bool ok = replace_file(staged, backup);
    if (held && !file_close(held))
        debug_print_line("save: cannot close the backup copy " + backup);
    // A rename onto a second name of the same file (a backup left so by a killed save) does
    // nothing, and the staged name stays.
    if (!ok || file_exists(staged))
        delete_file(staged);
    return ok;
}

} // namespace

bool c_write_stream_temp::commit()
{
    if (finished_ || !stream_)
        throw "error";
    // The file stays open, and so locked, until it has the target's name: until then a save
    // in another process must see that it is no leftover of a killed one.
    try {
        stream_->sync();
    } catch (...) {
        abandon();
        throw;
    }
    std::string backup = backup_path();
    // The backup and the renames are one step among the saves of this file.
    std::optional<c_save_turn> turn;
    try {
        turn.emplace(directory_part(resolved_));
    } catch (...) {
        abandon();
        throw "error";
    }
    if (backups_ && existed_ && keep_backup_ && file_exists(resolved_) && !keep_backup_of(resolved_, backup)) {
        debug_print_line("save: cannot keep the backup " + backup);
        abandon();
        throw "error";
    }
    // One rename puts the complete new file in place of the old one (or of nothing).  Saving
    // through a new file and a rename gives the saved name a new inode: a second hard link of
    // the old file keeps the old content, and the owner becomes the saving user.  That is the
    // price of never leaving a partial file under the saved name.
    if (!replace_file(written_, resolved_)) {
        abandon();
        throw "error";
    }
    finished_ = true;
    // Everything reached the device before the rename; what closing reports now changes
    // nothing.
    try {
        stream_->close();
    } catch (...) {
        debug_print_line("save: cannot close " + resolved_);
    }
    stream_.reset();
    // The new name must survive a power cut too.
    if (!platform::sync_folder(directory_part(resolved_)))
        debug_print_line("save: cannot sync the folder of " + resolved_);
    if (backups_ && existed_ && !keep_backup_ && file_exists(backup))
        delete_file(backup);
    return true;
}
