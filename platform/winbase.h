// Windows kernel file and folder functions, over POSIX.
//
// Paths are the program's own: '\\' separates folders.  Every path passed in here is turned
// into the system's form ('/') on the way out, and every path given back (full paths, the
// executable's path) is in the program's form again.  Found file names are bare names.
//
// Handles are owned records; a file handle is only valid until CloseHandle, a search handle
// until FindClose.  Opening a file without sharing takes an advisory lock (flock) on it, so a
// second open without sharing, in this process or another, fails with a sharing violation
// (regular files only: devices are never locked).
#pragma once

#include "platform/win_types.h"

#include <cstdint>

typedef void* HMODULE;
typedef int64_t LONGLONG;

#ifndef MAX_PATH
#define MAX_PATH 260
#endif


// Access rights
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

// Share modes
constexpr DWORD FILE_SHARE_READ = 0x00000001u;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002u;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004u;

// Creation dispositions
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

// File attributes
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001u;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002u;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010u;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020u;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080u;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

// SetFilePointer origins and its failure value
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

// MoveFileExA flags
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001u;

// Error codes (GetLastError)
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_GEN_FAILURE = 31;

// A point in time: 100-nanosecond intervals since 1 January 1601 (UTC, or local time after
// FileTimeToLocalFileTime).
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };

struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};

DWORD GetLastError();
void SetLastError(DWORD code);

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                   DWORD creation, DWORD flags_and_attributes, HANDLE template_file);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPVOID overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPVOID overlapped);
// Moves the file position; returns the low 32 bits of the new position (the high half in
// *distance_high when given), INVALID_SET_FILE_POINTER with an error on failure.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method);
DWORD GetFileSize(HANDLE file, LPDWORD size_high);
// Writes the file's data through to the device (fsync).
BOOL FlushFileBuffers(HANDLE file);

DWORD GetFileAttributesA(LPCSTR path);
BOOL GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info);

// Lists the entries of one folder whose names match the last part of the pattern ('*' and '?',
// ASCII letters compared without case, "*.*" matching every name).  Entries come "." and ".."
// first, then sorted by name without case, as the file systems the program was written for
// list them.  A pattern without wildcards finds that one entry.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE find);

// Renames within one file system.  MoveFileA fails (ERROR_ALREADY_EXISTS) when the new name
// exists; MoveFileExA with MOVEFILE_REPLACE_EXISTING replaces an existing file atomically.
BOOL MoveFileA(LPCSTR existing, LPCSTR new_name);
BOOL MoveFileExA(LPCSTR existing, LPCSTR new_name, DWORD flags);
BOOL CopyFileA(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists);
BOOL CreateHardLinkA(LPCSTR new_name, LPCSTR existing, LPSECURITY_ATTRIBUTES security);
BOOL DeleteFileA(LPCSTR path);
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryA(LPCSTR path);

// The absolute form of a path against the current folder, with "." and ".." resolved by
// text.  Returns the length without the terminator; when the buffer is too small, the size
// needed including the terminator; 0 on failure.
DWORD GetFullPathNameA(LPCSTR name, DWORD buffer_size, LPSTR buffer, LPSTR* file_part);

// The folder for temporary files (TMPDIR, else /tmp) with a trailing backslash.  Returns the
// length without the terminator; when the buffer is too small, the size needed including it.
DWORD GetTempPathA(DWORD size, LPSTR buffer);
DWORD GetCurrentProcessId();

// The executable's path when module is null (other modules are not supported).  Returns the
// length copied; when the buffer is too small the path is cut, terminated, and the error is
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// Error modes (SetErrorMode).
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;
// Keeps the mode and answers the one kept before; it changes nothing else, since this platform
// shows no system error boxes.
UINT SetErrorMode(UINT mode);

BOOL FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_time);
// Packs a file time as an MS-DOS date and time (no time-zone change); fails outside the
// years 1980 to 2107.
BOOL FileTimeToDosDateTime(const FILETIME* file_time, WORD* fat_date, WORD* fat_time);

#include <functional>
#include <string>

namespace platform {

// What a replacing save needs beyond the Windows names (paths in the program's form).
// The file a path names once symbolic links are followed: the path itself when it is no link,
// the file a link names even when that file does not exist yet; empty when the links loop or
// cannot be read.
std::string resolve_links(const std::string& path);
// Gives an open file the permission bits of the file at model_path; false when there is no
// such file or the bits cannot be set.
bool copy_file_mode(HANDLE file, const std::string& model_path);
// Writes a folder's entries (a rename in it) through to the device; false on failure.
bool sync_folder(const std::string& path);
// Takes an exclusive advisory lock (flock) on a folder, which keeps the saves of its files
// apart between processes and within one; waits up to `wait_ms` while another holds it.
// Answers a handle that lets go with CloseHandle; INVALID_HANDLE_VALUE with
// ERROR_SHARING_VIOLATION when the folder stayed locked that long, or with the error when it
// cannot be locked at all (a folder that cannot be opened, a file system without locks).
HANDLE lock_folder(const std::string& path, int wait_ms);

// Names that nobody can guess or plant in advance: `prefix` (a path in the program's form,
// ending inside the file name) followed by this many letters, digits, '-' or '_' drawn from the
// system's random source, followed by `suffix`.
constexpr int unique_name_letters = 12;
// Whether `part` has the form of such a random part.
bool is_unique_name_part(const std::string& part);
// Creates a new file under such a name for reading and writing, exclusively and without
// following a link at its name, so that nothing already there is ever opened: permission bits
// 0600, locked as CreateFileA without sharing locks.  Answers the handle (closed by
// CloseHandle) and puts the name made into *made; INVALID_HANDLE_VALUE with the error
// (GetLastError) when the folder refuses it.
HANDLE create_unique_file(const std::string& prefix, const std::string& suffix, std::string* made);
// Makes a second name (a hard link) of the file at `existing` under such a name; a link at
// `existing` itself is not followed.  FALSE with the error when the file system refuses it
// (another device, no hard links).
BOOL create_unique_link(const std::string& existing, const std::string& prefix, const std::string& suffix,
                        std::string* made);
// Test seam: the random part of the names comes from `next` (each call one part) instead of
// the random source, so that a test can plant something at the very name tried; an empty
// function restores the random source.
void set_unique_name_source(std::function<std::string()> next);
// Gives an open file the permission bits a newly created file gets: 0666 less the process's
// file-creation mask.  False when the bits cannot be set.
bool set_new_file_mode(HANDLE file);

// Test seam: simulate a device that fills up.  After `bytes` more bytes have been written
// through WriteFile, writes stop short and fail with ERROR_DISK_FULL.  A negative value lifts
// the limit.
void set_write_limit(long long bytes);
// Test seam: a device that fails one kind of call until the fault is lifted (none): every
// FlushFileBuffers (sync), or every rename that replaces a file (MoveFileExA with
// MOVEFILE_REPLACE_EXISTING), fails with ERROR_WRITE_FAULT.
enum class file_fault { none, sync, replace };
void set_file_fault(file_fault fault);

// Removes the regular file at `path` (a link there is never followed) unless it is in use:
// some process holds it locked (a file made by create_unique_file stays locked while its
// maker has it open, and a process that dies lets go of it), or it is the very file that
// `other` names (a second name of it).  True when it was removed.
bool remove_unused_file(const std::string& path, const std::string& other);

} // namespace platform
