// Files and paths.
//
// Paths are byte strings with '\\' as the only separator ('/' is an ordinary character).
// Handles are the system's file handles: a null handle means a refused mode (no system call
// was made), INVALID_HANDLE_VALUE a file the system would not open or create.  Positions and
// counts are 32-bit ints; files beyond 2 GiB are not supported.
#pragma once

#include "platform/winbase.h"

#include <string>

// Creates or truncates the file for reading and writing, without sharing.
HANDLE create_file_for_write(const std::string& path);
// Opens an existing file.  Mode bits 0-1: 0 read, 1 write (2 and 3 refused); bits 4-7 the
// sharing: 0 or 1 none, 2 others may read, 3 others may write, 4 both (5 to 15 refused).  The
// program reads with mode 0: read, no sharing.
HANDLE open_file(const std::string& path, int mode);
// Bytes read (0 at the end of the file), -1 on failure.
int file_read(HANDLE file, void* buffer, int count);
// Bytes written, -1 on failure (the bytes that did go out are then unknown).
int file_write(HANDLE file, const void* buffer, int count);
// Origin 0 begin, 1 current, 2 end; the new position, -1 on failure or beyond 2 GiB.
int file_seek(HANDLE file, int distance, int origin);
// Closes the handle; false when the system reports a failure (data may not have reached the
// file).
bool file_close(HANDLE file);

// True when a file or a folder of that name exists.
bool file_exists(const std::string& path);
bool is_directory(const std::string& path);
// True for a regular file (not a folder, pipe or device), the only kind a reader should open
// by a name it was given: opening a pipe waits for a writer.
bool is_regular_file(const std::string& path);
// Renames within one volume; fails when the new path exists.
bool move_file(const std::string& old_path, const std::string& new_path);
// Renames within one volume, replacing an existing file in one step.
bool replace_file(const std::string& old_path, const std::string& new_path);
bool delete_file(const std::string& path);
// Creates the last level only; an existing folder counts as a failure.
bool create_directory(const std::string& path);
// Creates every missing level of the folder; true when it exists afterwards.
bool create_directories(const std::string& path);
// Last-write time in local time: MS-DOS date in the high 16 bits, time in the low 16; -1 for a
// folder, a missing path or a time that cannot be packed.
int file_dos_time(const std::string& path);
// The absolute path of the name against the current folder; empty when the system fails.
std::string full_path(const std::string& name);

// After the last '\\', or the whole path.
std::string file_name_part(std::string path);
// The file name up to its first '.'.
std::string file_title(std::string path);
// Up to and including the last '\\', or empty.
std::string directory_part(std::string path);
// From the last '.' of the file name to the end, dot included; empty when the file name has
// no dot (a dot in a folder name does not count).
std::string extension_part(std::string path);
// Longest file name (the last part of a path) the file systems take, in bytes.
constexpr size_t max_file_name_bytes = 255;
// The backup of a safe save: the path followed by ".bak".  When that name would pass
// max_file_name_bytes, the file name is cut short (at a character boundary) and "~" and eight
// hex digits of a hash of the whole name come before the suffix.
std::string backup_file_name(std::string path);
// The temporary files of a safe save beside `path` are named this prefix (the path and a dot,
// cut short as above when the whole name would pass the limit), platform::unique_name_letters
// random characters, and temp_file_suffix.
constexpr const char temp_file_suffix[] = ".qvtmp";
std::string temp_file_prefix(std::string path);
// Removes what saves to `path` that were killed left behind: files named as the temporary
// files above whose maker is gone (a running save holds its file locked; see
// platform::remove_unused_file).  A temporary that is a second name of the file at `target`
// (a backup being staged by a running save) stays; an empty `target` spares none.  Answers
// how many went.
int remove_stale_temporaries(const std::string& path, const std::string& target);
