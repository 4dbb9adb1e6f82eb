// Byte streams over files, and the safe save.
//
// Two layers: t_stream moves raw bytes to and from a file handle; c_stream adds a buffer,
// positions and the typed exchange operations whose direction is that of the concrete class
// (c_read_stream or c_write_stream), so that one routine can both save and load a record.
// Integers are little-endian in their natural width; a bool is one byte; a string is a signed
// 32-bit length followed by its bytes.
//
// Failures are thrown as bare texts:
//   "open error"  the file could not be opened or created;
//   "load error"  a read ran past the end of the file, or a stored length (string, block,
//                 seek target) is larger than what the file still holds;
//   "error"       a write, flush, seek or close failed, or a stream was used in the wrong
//                 direction;
//   "nop"         an exchange operation on the direction-less base.
#pragma once

#include "platform/winbase.h"

#include <memory>
#include <string>
#include <vector>

// Raw byte stream.
class t_stream {
public:
    virtual ~t_stream() = default;
    // Bytes actually moved; a failure counts as 0 bytes.
    virtual int read(void* buffer, int count) = 0;
    virtual int write(const void* buffer, int count) = 0;
    // Origin 0 begin, 1 current, 2 end; the new position, -1 on failure.
    virtual int seek(int offset, int origin) = 0;
    virtual int tell();
    virtual int seek_to(int position);
    // Total length; the position is kept.
    virtual int size();
    // Pushes written data through to the device; false on failure.
    virtual bool sync() { return true; }
    // Releases the file; false when the system reports a failure.  Idempotent.
    virtual bool close() { return true; }
};

// A stream over a system file handle, which it closes.
class t_handle_stream : public t_stream {
public:
    explicit t_handle_stream(HANDLE handle);
    ~t_handle_stream() override;
    int read(void* buffer, int count) override;
    int write(const void* buffer, int count) override;
    int seek(int offset, int origin) override;
    bool sync() override;
    bool close() override;
    HANDLE handle() const { return handle_; }

protected:
    t_handle_stream() = default;
    HANDLE handle_ = nullptr;
};

// A file opened by path.  Mode -1 creates or truncates it for writing; any other mode opens
// an existing file with open_file and that mode (0: read, no sharing).  Throws "open error".
class t_file_stream : public t_handle_stream {
public:
    t_file_stream(const std::string& path, int mode);
};

// Buffered typed stream; owns its t_stream and deletes it (closing the file).
class c_stream {
public:
    explicit c_stream(t_stream* stream);
    virtual ~c_stream();
    c_stream(const c_stream&) = delete;
    c_stream& operator=(const c_stream&) = delete;

    virtual int read(void* buffer, int count);
    virtual int write(const void* buffer, int count);
    virtual void skip(int count);
    virtual int tell();
    virtual int exchange_int(int value);
    virtual int exchange_byte(int value);
    virtual int exchange_bool(int value);
    virtual std::string exchange_string(const std::string& value);
    // Throws "load error" unless count more bytes can be read (a read stream's check of a
    // stored length before anything is allocated for it).
    virtual void ensure_available(int count);

protected:
    t_stream* stream_;
};

class c_read_stream : public c_stream {
public:
    // Takes ownership of the stream (normally a t_file_stream opened with mode 0).
    explicit c_read_stream(t_stream* stream);
    // Opens the file for reading without sharing.
    explicit c_read_stream(const std::string& path);
    ~c_read_stream() override;

    // Delivers exactly count bytes or throws "load error".
    int read(void* buffer, int count) override;
    int write(const void* buffer, int count) override;  // throws "error"
    void skip(int count) override;
    void seek(int position);
    int tell() override;
    int exchange_int(int ignored) override;
    int exchange_byte(int ignored) override;
    int exchange_bool(int ignored) override;
    std::string exchange_string(const std::string& ignored) override;
    void ensure_available(int count) override;

    // Length of the file, and the bytes after the read position.
    int size() const { return size_; }
    int remaining() { return size_ - tell(); }
    // One byte, 0 to 255.
    int read_byte();
    // Expands packed_length bytes of PackBits data into the buffer; returns packed_length.
    // Throws "load error" when the file holds fewer than packed_length bytes, "error" when
    // the data would pass the capacity or a block runs past packed_length.
    int read_packbits(void* output, int capacity, int packed_length);

private:
    void drop_buffer();

    std::vector<unsigned char> buffer_;
    int index_ = 0;   // next unread byte of the buffer
    int valid_ = 0;   // bytes of the buffer holding file data
    int pos_ = 0;     // position of the underlying stream
    int size_ = 0;
};

class c_write_stream : public c_stream {
public:
    static constexpr int BUFFER_SIZE = 65536;

    // Takes ownership of the stream (normally a t_file_stream opened with mode -1).
    explicit c_write_stream(t_stream* stream);
    // Creates or truncates the file.
    explicit c_write_stream(const std::string& path);
    // Flushes what is waiting; a failure here can only be logged, so savers call close().
    ~c_write_stream() override;

    int read(void* buffer, int count) override;  // throws "error"
    // Buffers the bytes; throws "error" when writing them out fails.
    int write(const void* buffer, int count) override;
    void skip(int count) override;
    int tell() override;
    int exchange_int(int value) override;
    int exchange_byte(int value) override;
    int exchange_bool(int value) override;
    std::string exchange_string(const std::string& value) override;
    void ensure_available(int count) override;  // throws "error"
    // Flushes, then moves to the absolute position and returns it.
    virtual int seek(int position);

    // Writes the waiting bytes; throws "error" when they do not all reach the file.
    void flush();
    // Flushes and pushes everything through to the device; throws "error" on failure.  The
    // file stays open.
    void sync();
    // Flushes, optionally syncs to the device, and closes the file; throws "error" on any
    // failure.  The stream cannot be used afterwards.
    void close(bool sync_to_device = false);
    // Drops the waiting bytes and closes without writing them (an abandoned save).
    void discard();

    void write_bool(int value);
    // Writes the block PackBits-encoded; returns the bytes written.
    int write_packbits(const void* block, int length);

private:
    void check_usable();
    [[noreturn]] void fail();

    std::vector<unsigned char> buffer_;
    int waiting_ = 0;
    int pos_ = 0;  // position of the underlying stream
    bool failed_ = false;
    bool closed_ = false;
};

// Little-endian helpers on any stream (a helper of the wrong direction throws "error").
int stream_read_int(c_stream& s);
unsigned stream_read_uint(c_stream& s);
short stream_read_short(c_stream& s);
char stream_read_char(c_stream& s);
unsigned char stream_read_uchar(c_stream& s);
bool stream_read_bool(c_stream& s);
float stream_read_float(c_stream& s);
double stream_read_double(c_stream& s);
// A negative stored length gives the empty string; a length beyond the end of the file
// throws "load error" before anything is allocated.
std::string stream_read_string(c_stream& s);

void stream_write_int(c_stream& s, int value);
void stream_write_uint(c_stream& s, unsigned value);
void stream_write_ushort(c_stream& s, unsigned short value);
void stream_write_char(c_stream& s, int value);
void stream_write_uchar(c_stream& s, int value);
void stream_write_byte(c_stream& s, int value);
void stream_write_float(c_stream& s, float value);
void stream_write_double(c_stream& s, double value);
// Big-endian, most significant byte first.
void stream_write_short_be(c_stream& s, short value);
void stream_write_ushort_be(c_stream& s, unsigned short value);
void stream_write_int_be(c_stream& s, int value);
void stream_write_string(c_stream& s, const std::string& value);

// The whole file as one string; empty when it does not exist.  Throws "open error" when it
// exists but cannot be opened, "load error" when it cannot be read whole.
std::string read_file_text(const std::string& path);
// Creates the missing folders, then writes the text through the safe save below (no backup
// is made or removed): the old file stays whole until the new one is.  Throws "open error"
// or "error".
void write_file_text(const std::string& path, const std::string& text);

// Safe save.  The content is written to a temporary file beside the target (the target, a
// dot, random characters and ".qvtmp", created exclusively under that new name: see
// temp_file_prefix), which replaces the target in one rename only when commit succeeds, so the
// old file is never touched before the new one is complete, and a new file never exists
// half-written under its name.  A file left under such a name by a save that was killed
// never stands in the way of a later one, and the next save to the same target removes it
// (remove_stale_temporaries: the temporary file stays locked by its save until the rename, so
// a save running in another process keeps its own).  Saves of the same file, in this process
// or others, take turns (a lock on the folder) for their sweep, their check of the target and
// their backup and renames, so two of them both succeed, one after the other; a folder kept
// locked for ten seconds is busy ("open error").  With the keep-backup flag the old content
// is kept as ".bak" beside the target or in the backup folder; without it an old backup there
// is removed.  A symbolic link is followed: its target is replaced and the link stays.  The new
// file keeps the old one's permissions; a read-only target, and one that is no regular file (a
// folder, a device), is refused ("open error").  After the rename the folder is synced.
// Destroyed without a successful commit, the save leaves the target as it was and removes what
// it wrote.
class c_write_stream_temp {
public:
    // A document save, with the backup as above.
    c_write_stream_temp(const std::string& target, bool keep_backup, const std::string& backup_folder);
    // A plain replacement: no backup is made, and a ".bak" beside the target is left alone.
    explicit c_write_stream_temp(const std::string& target);
    ~c_write_stream_temp();
    c_write_stream_temp(const c_write_stream_temp&) = delete;
    c_write_stream_temp& operator=(const c_write_stream_temp&) = delete;

    // The stream to write the content through; null after commit.
    c_write_stream* stream() { return stream_.get(); }
    // Finishes the save and returns true; throws "error" (leaving the target as it was and
    // removing the temporary file) when the content or the backup cannot be completed.
    bool commit();

    const std::string& target_path() const { return target_; }
    // The file that is replaced: the target, or the file a symbolic link target names.
    const std::string& replaced_path() const { return resolved_; }
    const std::string& written_path() const { return written_; }
    // Where the old content goes.
    std::string backup_path() const;

private:
    c_write_stream_temp(const std::string& target, bool keep_backup, const std::string& backup_folder,
                        bool backups);
    void abandon();

    std::string target_;
    std::string resolved_;
    bool existed_;
    std::string written_;
    std::string backup_folder_;
    bool keep_backup_;
    bool backups_;  // the backup is made or removed
    std::unique_ptr<c_write_stream> stream_;
    bool finished_ = false;
};
