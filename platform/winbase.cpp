/*
 * Carries out Windows-style file, search, path and file-time calls with Linux system calls. Paths
 * from callers pass through platform::to_system_path before the system sees them, and a failing
 * errno becomes a Windows code in a per-thread last error. Opened files, locked folders and
 * searches are heap records in one registry: register_object enters them, lookup checks a handle
 * and its kind, and the closing calls remove and free them. Sharing modes and leftover detection
 * rest on flock, so a lock lasts as long as its descriptor stays open. Process-wide test hooks can
 * limit writes, fail chosen calls and supply the unique names.
 */
#include "platform/winbase.h"
#include "platform/file_kind.h"

#include "platform/path_map.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

// Each thread keeps its own code, so a failure in one thread does not disturb another. Calls such
// as FindNextFileA, CopyFileA and DeleteFileA leave it unchanged on success, so it says nothing
// about them unless they failed.
thread_local DWORD t_last_error = 0;

// Several errno values share one Windows code, so the mapping cannot be reversed. EWOULDBLOCK is
// what a refused non-blocking flock gives, hence the sharing violation. EEXIST becomes
// ERROR_ALREADY_EXISTS here; CreateFileA and CopyFileA pick ERROR_FILE_EXISTS for it themselves
// before asking this function.
DWORD error_from_errno(int e)
{
    switch (e) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EWOULDBLOCK: return ERROR_SHARING_VIOLATION;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBADF: return ERROR_INVALID_HANDLE;
    default: return ERROR_GEN_FAILURE;
    }
}

// Reads errno at the moment of the call, so it must directly follow the system call that failed.
// The FALSE result lets a caller record the error and return in one statement.
BOOL fail_errno()
{
    t_last_error = error_from_errno(errno);
    return FALSE;
}

BOOL fail(DWORD code)
{
    t_last_error = code;
    return FALSE;
}

// Handles point at these records; the registry tells live handles from stale or foreign ones.
struct kernel_object {
    // A virtual member makes the type polymorphic, which the dynamic_cast in lookup needs to tell
    // a file from a search.
    virtual ~kernel_object() = default;
};

// Owns the descriptor but has no destructor to close it: CloseHandle closes fd first and then
// deletes the record. lock_folder uses the same record for a folder, so its handle is closed the
// same way.
struct file_object : kernel_object {
    int fd = -1;
};

// A search is a snapshot: FindFirstFileA fills entries once, and next is the index of the entry
// FindNextFileA hands out next. Files made or deleted later do not change a running search.
struct find_object : kernel_object {
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

// Guards the set of live records, not what the records hold.
std::mutex g_handles_lock;
std::unordered_set<kernel_object*> g_handles;

// The registry takes over obj from here on. The pointer becomes a HANDLE as a kernel_object*, the
// same type lookup casts back to, so the address survives the trip through void*.
HANDLE register_object(kernel_object* obj)
{
    std::lock_guard<std::mutex> g(g_handles_lock);
    g_handles.insert(obj);
    return obj;
}

// Turns a handle back into its record, or null when it is unknown, closed or of another kind. The
// lock is released on return, so the record stays valid only while nobody closes the handle.
template <class T>
T* lookup(HANDLE h)
{
    std::lock_guard<std::mutex> g(g_handles_lock);
    auto* obj = static_cast<kernel_object*>(h);
    // Membership is tested by address alone, before the dynamic_cast reads the object; a stale
    // handle points at freed memory and must not be read.
    if (!h || h == INVALID_HANDLE_VALUE || !g_handles.count(obj))
        return nullptr;
    return dynamic_cast<T*>(obj);
}

// When two threads close the same handle, erase succeeds for one of them only, and that one may
// free the record.
bool unregister(kernel_object* obj)
{
    std::lock_guard<std::mutex> g(g_handles_lock);
    return g_handles.erase(obj) != 0;
}

// Simulated device limit (tests): -1 means none.
std::mutex g_write_limit_lock;
long long g_write_limit = -1;

// Simulated failing calls (tests).
std::atomic<int> g_file_fault{0};

bool file_fault_is(platform::file_fault fault)
{
    return g_file_fault.load() == static_cast<int>(fault);
}

// How many of `count` bytes the device still takes.
size_t take_write_budget(size_t count)
{
    std::lock_guard<std::mutex> g(g_write_limit_lock);
    if (g_write_limit < 0)
        return count;
    // The budget is shared by all handles and is charged before the write happens. With a limit of
    // 10, a request for 16 bytes gets 10 and leaves 0, and the next request gets 0.
    size_t allowed = static_cast<size_t>(std::min<long long>(g_write_limit, static_cast<long long>(count)));
    g_write_limit -= static_cast<long long>(allowed);
    return allowed;
}

// Writes all bytes or fails; *done tells how many went out.
bool write_all(int fd, const char* p, size_t count, size_t* done)
{
    *done = 0;
    size_t allowed = take_write_budget(count);
    while (*done < allowed) {
        // A write may take fewer bytes than offered, so the loop goes on from *done until the
        // allowed part is out.
        ssize_t n = ::write(fd, p + *done, allowed - *done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            t_last_error = error_from_errno(errno);
            return false;
        }
        *done += static_cast<size_t>(n);
    }
    // A request cut by the budget still writes its allowed part first, as a filling disk would: 10
    // of 16 bytes go out, *done is 10 and the call fails.
    if (allowed < count) {
        t_last_error = ERROR_DISK_FULL;
        return false;
    }
    return true;
}

constexpr long long FILETIME_UNIX_EPOCH = 11644473600LL; // seconds from 1601 to 1970
// File times count units of 100 nanoseconds, ten million to the second.
constexpr long long TICKS_PER_SECOND = 10000000LL;

FILETIME filetime_from_ticks(long long ticks)
{
    FILETIME ft;
    auto u = static_cast<unsigned long long>(ticks);
    ft.dwLowDateTime = static_cast<DWORD>(u & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(u >> 32);
    return ft;
}

long long ticks_from_filetime(const FILETIME& ft)
{
    return static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

// Moves the start from 1970 to 1601 and drops what is finer than a tick. Second 0 with 250
// nanoseconds gives 11644473600 * 10000000 + 2 ticks.
FILETIME filetime_from_timespec(const timespec& ts)
{
    return filetime_from_ticks((static_cast<long long>(ts.tv_sec) + FILETIME_UNIX_EPOCH) * TICKS_PER_SECOND
                               + ts.tv_nsec / 100);
}

// Whole seconds since 1970 of a file time (rounded down).
long long unix_seconds(const FILETIME& ft)
{
    // Integer division rounds towards zero, so a negative remainder needs one second less: -1 tick
    // gives quotient 0 and remainder -1, and secs becomes -1.
    long long ticks = ticks_from_filetime(ft);
    long long secs = ticks / TICKS_PER_SECOND;
    if (ticks % TICKS_PER_SECOND < 0)
        --secs;
    return secs - FILETIME_UNIX_EPOCH;
}

// A folder is reported as a folder only, whatever its permissions. A file counts as read-only when
// no write bit is set for owner, group or others; whether this process may write it is not asked.
DWORD attributes_of(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    if ((st.st_mode & 0222) == 0)
        return FILE_ATTRIBUTE_READONLY;
    return FILE_ATTRIBUTE_NORMAL;
}

// The name must be shorter than cFileName: it is copied without its terminator, which the memset
// has already supplied. The add step in FindFirstFileA keeps to this by its length check.
void fill_find_data(WIN32_FIND_DATAA* d, const std::string& name, const struct stat& st)
{
    std::memset(d, 0, sizeof *d);
    d->dwFileAttributes = attributes_of(st);
    // The creation time is filled with the last-write time, so the two are equal in each record.
    d->ftCreationTime = filetime_from_timespec(st.st_mtim);
    d->ftLastAccessTime = filetime_from_timespec(st.st_atim);
    d->ftLastWriteTime = filetime_from_timespec(st.st_mtim);
    if (!S_ISDIR(st.st_mode)) {
        auto size = static_cast<unsigned long long>(st.st_size);
        d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
        d->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    std::memcpy(d->cFileName, name.data(), name.size());
}

// Changes ASCII letters only, so the bytes of a UTF-8 sequence pass through unaltered and the
// result does not depend on the locale.
char fold(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_utf8_continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// '*' any run, '?' one character; ASCII letters without case.
bool wildcard_match(const std::string& pattern, const std::string& name)
{
    // "*.*" matches names without a dot too, which the general loop below would reject.
    if (pattern == "*.*" || pattern == "*")
        return true;
    // On a mismatch the search returns to the last '*' and lets it swallow one more byte; earlier
    // stars need no second try. For "a*c" against "abcc" the star first takes nothing, then "b",
    // then "bc", and the last 'c' matches.
    size_t p = 0, n = 0;
    size_t star_p = std::string::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star_p = p++;
            star_n = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            ++n;
            // One '?' stands for a whole character, so the remaining bytes of a UTF-8 sequence are
            // skipped with its first byte.
            while (n < name.size() && is_utf8_continuation(name[n]))
                ++n;
        } else if (p < pattern.size() && fold(pattern[p]) == fold(name[n])) {
            ++p;
            ++n;
        } else if (star_p != std::string::npos) {
            p = star_p + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    // The name is used up, and stars left at the end may match nothing; anything else left in the
    // pattern is a mismatch.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Puts "." and ".." first, then compares without ASCII case. Letters fold to upper case, so '_'
// (0x5F) sorts after 'Z' (0x5A) and "abc" comes before "a_b".
bool name_order(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b)
{
    auto rank = [](const char* s) { return std::strcmp(s, ".") == 0 ? 0 : std::strcmp(s, "..") == 0 ? 1 : 2; };
    int ra = rank(a.cFileName), rb = rank(b.cFileName);
    if (ra != rb)
        return ra < rb;
    for (const char *x = a.cFileName, *y = b.cFileName;; ++x, ++y) {
        char fx = fold(*x), fy = fold(*y);
        if (fx != fy)
            return static_cast<unsigned char>(fx) < static_cast<unsigned char>(fy);
        if (!*x)
            break;
    }
    // Names that differ in case only are ordered by their bytes, so the order does not depend on
    // how the folder was read.
    return std::strcmp(a.cFileName, b.cFileName) < 0;
}

// Uses lstat, so a symbolic link whose target is gone still counts as existing.
bool exists(const std::string& system_path)
{
    struct stat st;
    return ::lstat(system_path.c_str(), &st) == 0;
}

} // namespace

DWORD GetLastError()
{
    return t_last_error;
}

void SetLastError(DWORD code)
{
    t_last_error = code;
}

// Opens or creates in a fixed order: open, check the kind of file, lock, truncate, register. Each
// failure after the open closes the descriptor, and the record is made only when nothing more can
// be refused.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES,
                   DWORD creation, DWORD, HANDLE)
{
    if (!path || !*path) {
        t_last_error = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    const std::string p = platform::to_system_path(path);
    bool want_read = (access & GENERIC_READ) != 0;
    bool want_write = (access & GENERIC_WRITE) != 0;
    bool truncate = false;
    int flags = O_CLOEXEC;
    switch (creation) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT; truncate = true; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: truncate = true; break;
    default:
        t_last_error = ERROR_INVALID_PARAMETER;
        return INVALID_HANDLE_VALUE;
    }
    // ftruncate needs a descriptor open for writing, so a truncating mode adds write access even
    // when the caller asked only to read.
    if (truncate)
        want_write = true;
    flags |= want_write ? (want_read ? O_RDWR : O_WRONLY) : O_RDONLY;

    // Asked before the open, because O_CREAT makes the file exist. The answer is used only for the
    // last error set on success.
    bool existed = exists(p);
    // A reader opens regular files only (a pipe would wait for a writer); a writer's open never
    // waits either (a pipe without a reader fails), and its writes then block as usual.
    const bool reader = !want_write && !(flags & O_CREAT);
    int fd = reader ? platform::open_regular_file(p) : platform::open_without_waiting(p, flags);
    if (fd < 0) {
        t_last_error = (errno == EEXIST) ? ERROR_FILE_EXISTS : error_from_errno(errno);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    // The open descriptor is examined, not the path, so the answer holds for the very file that
    // was opened. Writers may have a device or a pipe; without write access only a regular file is
    // accepted.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (!want_write && !S_ISREG(st.st_mode))) {
        ::close(fd);
        t_last_error = ERROR_ACCESS_DENIED;
        return INVALID_HANDLE_VALUE;
    }
    // Without sharing nobody else may have the file open; with sharing only those who share.
    // Devices (such as /dev/null) are shared by every program and never locked.
    int lock = share_mode == 0 ? LOCK_EX : LOCK_SH;
    // LOCK_NB makes a conflict fail at once with a sharing violation instead of waiting. flock is
    // advisory: it holds off only those who also ask for the lock.
    if (S_ISREG(st.st_mode) && ::flock(fd, lock | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        t_last_error = error_from_errno(e);
        return INVALID_HANDLE_VALUE;
    }
    // Truncate only once the lock is held, so a file in use elsewhere is never cut.
    if (truncate && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        int e = errno;
        ::close(fd);
        t_last_error = error_from_errno(e);
        return INVALID_HANDLE_VALUE;
    }
    auto* obj = new file_object;
    obj->fd = fd;
    // Success can carry ERROR_ALREADY_EXISTS: this is how a caller of CREATE_ALWAYS or OPEN_ALWAYS
    // learns that the file was there before.
    t_last_error = (existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS)) ? ERROR_ALREADY_EXISTS
                                                                                          : ERROR_SUCCESS;
    return register_object(obj);
}

// Keeps reading until count bytes have arrived or the file ends, since one read may return less.
// The end of the file is a success with *read below count, or 0 when nothing was left.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPVOID)
{
    if (read)
        *read = 0;
    file_object* f = lookup<file_object>(file);
    if (!f)
        return fail(ERROR_INVALID_HANDLE);
    size_t done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::read(f->fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Bytes that arrived before the error are still reported, although the call fails.
            if (read)
                *read = static_cast<DWORD>(done);
            return fail_errno();
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    if (read)
        *read = static_cast<DWORD>(done);
    t_last_error = ERROR_SUCCESS;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPVOID)
{
    if (written)
        *written = 0;
    file_object* f = lookup<file_object>(file);
    if (!f)
        return fail(ERROR_INVALID_HANDLE);
    size_t done = 0;
    bool ok = write_all(f->fd, static_cast<const char*>(buffer), count, &done);
    // Set before the result is examined, so a failed write also tells how many bytes went out.
    if (written)
        *written = static_cast<DWORD>(done);
    if (!ok)
        return FALSE;
    t_last_error = ERROR_SUCCESS;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method)
{
    file_object* f = lookup<file_object>(file);
    if (!f) {
        t_last_error = ERROR_INVALID_HANDLE;
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part, the two halves form one signed 64-bit distance: high -1 and low -16 give
    // -16. Both go through DWORD first, so a negative low half does not spread its sign over the
    // high half. Without a high part, distance is itself signed.
    long long offset = distance_high
        ? static_cast<long long>((static_cast<unsigned long long>(static_cast<DWORD>(*distance_high)) << 32)
                                 | static_cast<DWORD>(distance))
        : static_cast<long long>(distance);
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
    if (whence < 0) {
        t_last_error = ERROR_INVALID_PARAMETER;
        return INVALID_SET_FILE_POINTER;
    }
    off_t pos = ::lseek(f->fd, static_cast<off_t>(offset), whence);
    if (pos < 0) {
        t_last_error = error_from_errno(errno);
        return INVALID_SET_FILE_POINTER;
    }
    auto u = static_cast<unsigned long long>(pos);
    if (distance_high)
        *distance_high = static_cast<LONG>(u >> 32);
    // The low half of a valid position can equal INVALID_SET_FILE_POINTER; ERROR_SUCCESS here lets
    // the caller tell that from a failure.
    t_last_error = ERROR_SUCCESS;
    return static_cast<DWORD>(u & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE file, LPDWORD size_high)
{
    file_object* f = lookup<file_object>(file);
    struct stat st;
    if (!f || ::fstat(f->fd, &st) != 0) {
        t_last_error = f ? error_from_errno(errno) : ERROR_INVALID_HANDLE;
        return 0xFFFFFFFFu;
    }
    auto u = static_cast<unsigned long long>(st.st_size);
    if (size_high)
        *size_high = static_cast<DWORD>(u >> 32);
    // As in SetFilePointer, a low half of 0xFFFFFFFF can be a real size, and the cleared error
    // shows it.
    t_last_error = ERROR_SUCCESS;
    return static_cast<DWORD>(u & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE file)
{
    file_object* f = lookup<file_object>(file);
    if (!f)
        return fail(ERROR_INVALID_HANDLE);
    if (file_fault_is(platform::file_fault::sync))
        return fail(ERROR_WRITE_FAULT);
    // Devices and pipes cannot be synced; they have nothing to lose either.
    if (::fsync(f->fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail_errno();
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    file_object* f = lookup<file_object>(handle);
    if (!f) {
        // Threads and events live in their own table.
        if (platform::close_sync_object(handle))
            return TRUE;
        return fail(ERROR_INVALID_HANDLE);
    }
    // lookup and unregister take the lock separately, so another thread may have closed the handle
    // in between; the loser fails here without touching the record.
    if (!unregister(f))
        return fail(ERROR_INVALID_HANDLE);
    int rc = ::close(f->fd);
    int e = errno;
    delete f;
    // On Linux the descriptor is gone even when close reports EINTR, so that counts as closed and
    // close is not repeated.
    if (rc != 0 && e != EINTR) {
        t_last_error = error_from_errno(e);
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path)
{
    struct stat st;
    // stat follows symbolic links, so the answer is about the target, and a link without a target
    // is reported as missing.
    if (!path || ::stat(platform::to_system_path(path).c_str(), &st) != 0) {
        t_last_error = path ? error_from_errno(errno) : ERROR_INVALID_PARAMETER;
        return INVALID_FILE_ATTRIBUTES;
    }
    return attributes_of(st);
}

BOOL GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info)
{
    if (!path || !info || level != GetFileExInfoStandard)
        return fail(ERROR_INVALID_PARAMETER);
    struct stat st;
    if (::stat(platform::to_system_path(path).c_str(), &st) != 0)
        return fail_errno();
    auto* d = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
    // A temporary search record with an empty name lets fill_find_data do the conversion, so this
    // call and a search report the same values.
    WIN32_FIND_DATAA fd;
    fill_find_data(&fd, std::string(), st);
    d->dwFileAttributes = fd.dwFileAttributes;
    d->ftCreationTime = fd.ftCreationTime;
    d->ftLastAccessTime = fd.ftLastAccessTime;
    d->ftLastWriteTime = fd.ftLastWriteTime;
    d->nFileSizeHigh = fd.nFileSizeHigh;
    d->nFileSizeLow = fd.nFileSizeLow;
    return TRUE;
}

// Gathers all matches at once, hands out the first and keeps the rest for FindNextFileA. The
// folder part is taken literally; wildcards work only after the last slash. A pattern ending in a
// slash has no name to look for and finds nothing.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (!pattern || !data) {
        t_last_error = ERROR_INVALID_PARAMETER;
        return INVALID_HANDLE_VALUE;
    }
    const std::string p = platform::to_system_path(pattern);
    size_t slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    std::string name_pattern = slash == std::string::npos ? p : p.substr(slash + 1);
    if (name_pattern.empty()) {
        t_last_error = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }

    auto found = std::make_unique<find_object>();
    auto add = [&](const std::string& name, const std::string& full) {
        if (name.size() >= MAX_PATH)
            return; // a name the record cannot hold
        struct stat st;
        // stat describes a link's target; when the target is missing, lstat describes the link
        // itself, so the name is still listed. An entry that vanished since the folder was read
        // fails both and is skipped.
        if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0)
            return;
        WIN32_FIND_DATAA d;
        fill_find_data(&d, name, st);
        found->entries.push_back(d);
    };

    // Without wildcards the name is looked up directly, so the file system's own rule on letter
    // case applies, not the case-blind match.
    if (name_pattern.find_first_of("*?") == std::string::npos) {
        add(name_pattern, p);
    } else {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) {
            t_last_error = ERROR_PATH_NOT_FOUND;
            return INVALID_HANDLE_VALUE;
        }
        while (dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            if (wildcard_match(name_pattern, name))
                add(name, folder + "/" + name);
        }
        ::closedir(dir);
        // readdir gives no useful order, so the entries are sorted to make results repeatable.
        std::sort(found->entries.begin(), found->entries.end(), name_order);
    }
    if (found->entries.empty()) {
        t_last_error = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    *data = found->entries[0];
    // Entry 0 has just been handed out. Until release() passes the record to the registry, found
    // frees it on each early return.
    found->next = 1;
    t_last_error = ERROR_SUCCESS;
    return register_object(found.release());
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data)
{
    find_object* f = lookup<find_object>(find);
    if (!f || !data)
        return fail(f ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    // The end of the list is a failure with ERROR_NO_MORE_FILES. The handle stays open and still
    // needs FindClose.
    if (f->next >= f->entries.size())
        return fail(ERROR_NO_MORE_FILES);
    *data = f->entries[f->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    find_object* f = lookup<find_object>(find);
    if (!f || !unregister(f))
        return fail(ERROR_INVALID_HANDLE);
    delete f;
    return TRUE;
}

// Does not replace an existing target: RENAME_NOREPLACE makes the system check and rename in one
// step, and an existing target gives ERROR_ALREADY_EXISTS.
BOOL MoveFileA(LPCSTR existing, LPCSTR new_name)
{
    if (!existing || !new_name)
        return fail(ERROR_INVALID_PARAMETER);
    const std::string a = platform::to_system_path(existing);
    const std::string b = platform::to_system_path(new_name);
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0)
        return TRUE;
    // EINVAL and ENOSYS can mean that the flag or the call is unsupported, so only these lead to
    // the plain rename. EINVAL also stands for moving a folder into itself, which the plain rename
    // refuses again.
    if (errno != EINVAL && errno != ENOSYS)
        return fail_errno();
    // A file system without RENAME_NOREPLACE.
    if (exists(b))
        return fail(ERROR_ALREADY_EXISTS);
    if (::rename(a.c_str(), b.c_str()) != 0)
        return fail_errno();
    return TRUE;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR new_name, DWORD flags)
{
    if (!(flags & MOVEFILE_REPLACE_EXISTING))
        return MoveFileA(existing, new_name);
    if (!existing || !new_name)
        return fail(ERROR_INVALID_PARAMETER);
    // The simulated fault applies only to a replacing move; without the flag the call has already
    // gone to MoveFileA.
    if (file_fault_is(platform::file_fault::replace))
        return fail(ERROR_WRITE_FAULT);
    if (::rename(platform::to_system_path(existing).c_str(), platform::to_system_path(new_name).c_str()) != 0)
        return fail_errno();
    return TRUE;
}

BOOL CopyFileA(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists)
{
    if (!existing || !new_name)
        return fail(ERROR_INVALID_PARAMETER);
    const std::string a = platform::to_system_path(existing);
    const std::string b = platform::to_system_path(new_name);
    int in = platform::open_regular_file(a);
    if (in < 0)
        return fail_errno();
    struct stat st;
    if (::fstat(in, &st) != 0) {
        ::close(in);
        return fail_errno();
    }
    // As CreateFileA's: the open does not wait for a pipe's reader.
    int out = platform::open_without_waiting(b, O_WRONLY | O_CREAT | O_CLOEXEC | (fail_if_exists ? O_EXCL : O_TRUNC));
    if (out < 0) {
        // errno is kept before close, which may change it.
        int e = errno;
        ::close(in);
        return fail(e == EEXIST ? ERROR_FILE_EXISTS : error_from_errno(e));
    }
    std::vector<char> buf(1 << 16);
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            t_last_error = error_from_errno(errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // The copy goes through write_all, so the simulated write limit applies here as it does to
        // WriteFile.
        size_t done = 0;
        if (!write_all(out, buf.data(), static_cast<size_t>(n), &done)) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (ok) {
        // A copy keeps the last-write time, as the system's copy does.
        timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
    }
    // Some file systems report a failed write only at close, so its result decides too, unless an
    // earlier error is already recorded.
    if (::close(out) != 0 && ok) {
        t_last_error = error_from_errno(errno);
        ok = false;
    }
    // A copy that failed part-way is removed, so no incomplete target is left under the new name.
    if (!ok) {
        DWORD e = t_last_error;
        ::unlink(b.c_str());
        return fail(e);
    }
    return TRUE;
}

BOOL CreateHardLinkA(LPCSTR new_name, LPCSTR existing, LPSECURITY_ATTRIBUTES)
{
    if (!existing || !new_name)
        return fail(ERROR_INVALID_PARAMETER);
    // link takes the existing name first, the reverse of this function's parameter order.
    if (::link(platform::to_system_path(existing).c_str(), platform::to_system_path(new_name).c_str()) != 0)
        return fail_errno();
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path)
{
    if (!path)
        return fail(ERROR_INVALID_PARAMETER);
    if (::unlink(platform::to_system_path(path).c_str()) != 0)
        return fail_errno();
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!path)
        return fail(ERROR_INVALID_PARAMETER);
    if (::mkdir(platform::to_system_path(path).c_str(), 0777) != 0)
        return fail_errno();
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path)
{
    if (!path)
        return fail(ERROR_INVALID_PARAMETER);
    if (::rmdir(platform::to_system_path(path).c_str()) != 0)
        return fail_errno();
    return TRUE;
}

// Works on the text alone: the path need not exist and links are not followed. "/a/./b/../c/"
// becomes "\a\c\". The result is the length without the terminator, or the needed size with it
// when the buffer is null or too small, so a result of at least buffer_size means nothing was
// written.
DWORD GetFullPathNameA(LPCSTR name, DWORD buffer_size, LPSTR buffer, LPSTR* file_part)
{
    if (!name || !*name) {
        t_last_error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    std::string p = platform::to_system_path(name);
    if (p[0] != '/') {
        std::vector<char> cwd(PATH_MAX);
        if (!::getcwd(cwd.data(), cwd.size())) {
            t_last_error = error_from_errno(errno);
            return 0;
        }
        p = std::string(cwd.data()) + "/" + p;
    }
    bool trailing = p.back() == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    // The bound includes p.size() so that the last part is taken as well; empty parts from doubled
    // or trailing slashes are dropped below.
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos)
            j = p.size();
        std::string part = p.substr(i, j - i);
        if (part == "..") {
            // A ".." at the root has nothing to remove and is ignored, so "/../a" gives "\a".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "\\" + part;
    if (out.empty() || (trailing && out.back() != '\\'))
        out += "\\";
    if (out.size() + 1 > buffer_size || !buffer)
        return static_cast<DWORD>(out.size() + 1);
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    if (file_part) {
        // file_part points into the caller's buffer at the last name, or is null when the path
        // ends in a backslash.
        size_t last = out.rfind('\\');
        *file_part = (last + 1 < out.size()) ? buffer + last + 1 : nullptr;
    }
    t_last_error = ERROR_SUCCESS;
    return static_cast<DWORD>(out.size());
}

// An unset and an empty TMPDIR both fall back to /tmp. The result ends in a backslash so that a
// file name can be appended, and sizes are reported as in GetFullPathNameA.
DWORD GetTempPathA(DWORD size, LPSTR buffer)
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = platform::to_program_path(dir && *dir ? dir : "/tmp");
    if (path.empty() || path.back() != '\\')
        path += '\\';
    if (!buffer || path.size() + 1 > size)
        return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

UINT SetErrorMode(UINT mode)
{
    // The mode is only stored and given back as the previous one by the next call; no other code
    // can reach this variable.
    static std::atomic<UINT> kept{0};
    return kept.exchange(mode);
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(::getpid());
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    // Only null is accepted, meaning the running program itself.
    if (module) {
        t_last_error = ERROR_INVALID_HANDLE;
        return 0;
    }
    std::vector<char> link(PATH_MAX + 1);
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", link.data(), link.size() - 1);
    if (n < 0) {
        t_last_error = error_from_errno(errno);
        return 0;
    }
    std::string path = platform::to_program_path(std::string(link.data(), static_cast<size_t>(n)));
    if (!buffer || size == 0) {
        t_last_error = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    // A short buffer gets a cut, terminated path, and the result equals size: a 20-character path
    // with size 10 yields 9 characters and a zero, and returns 10.
    if (path.size() + 1 > size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = 0;
        t_last_error = ERROR_INSUFFICIENT_BUFFER;
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    t_last_error = ERROR_SUCCESS;
    return static_cast<DWORD>(path.size());
}

// Takes the zone's offset in force at that moment, so summer time follows the given time, not
// today. Adding the offset to the ticks keeps the fraction of a second; one hour adds 36000000000
// ticks.
BOOL FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_time)
{
    if (!file_time || !local_time)
        return fail(ERROR_INVALID_PARAMETER);
    time_t t = static_cast<time_t>(unix_seconds(*file_time));
    struct tm tm;
    if (!::localtime_r(&t, &tm))
        return fail(ERROR_INVALID_PARAMETER);
    *local_time = filetime_from_ticks(ticks_from_filetime(*file_time)
                                      + static_cast<long long>(tm.tm_gmtoff) * TICKS_PER_SECOND);
    return TRUE;
}

// Converts as UTC, so a caller who wants local time applies FileTimeToLocalFileTime first. Seconds
// are stored halved and lose the odd one: 14:30:11 becomes 14 << 11 | 30 << 5 | 5 = 29637.
BOOL FileTimeToDosDateTime(const FILETIME* file_time, WORD* fat_date, WORD* fat_time)
{
    if (!file_time || !fat_date || !fat_time)
        return fail(ERROR_INVALID_PARAMETER);
    time_t t = static_cast<time_t>(unix_seconds(*file_time));
    struct tm tm;
    if (!::gmtime_r(&t, &tm))
        return fail(ERROR_INVALID_PARAMETER);
    int year = tm.tm_year + 1900;
    // The year has seven bits counted from 1980, so 2107 (127) is the last that fits.
    if (year < 1980 || year > 2107)
        return fail(ERROR_INVALID_PARAMETER);
    *fat_date = static_cast<WORD>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    *fat_time = static_cast<WORD>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    return TRUE;
}

namespace platform {

// Sets the bytes left from now on, replacing what remained before. 0 refuses each further
// non-empty write, and a negative value lifts the limit.
void set_write_limit(long long bytes)
{
    std::lock_guard<std::mutex> g(g_write_limit_lock);
    g_write_limit = bytes < 0 ? -1 : bytes;
}

// The fault stays in force for all threads until another value is set.
void set_file_fault(file_fault fault)
{
    g_file_fault = static_cast<int>(fault);
}

// Removes path only if it is a regular file, not a link, not the same file as other, and locked by
// nobody. False covers each refusal as well as a failed unlink.
bool remove_unused_file(const std::string& path, const std::string& other)
{
    const std::string name = to_system_path(path);
    // Opening for reading changes nothing; a pipe must not wait for a writer.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    // st is the opened file, at_name what the name means once the lock is held. Equal device and
    // inode numbers show that the name was not given to another file in between.
    struct stat st, at_name, at_other;
    // The lock is held until the name is gone: a process that opens the file meanwhile to
    // write it cannot take it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        !(::stat(to_system_path(other).c_str(), &at_other) == 0 && at_other.st_dev == st.st_dev &&
          at_other.st_ino == st.st_ino) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(name.c_str(), &at_name) == 0 &&
        at_name.st_dev == st.st_dev && at_name.st_ino == st.st_ino)
        removed = ::unlink(name.c_str()) == 0;
    ::close(fd);
    return removed;
}

// Follows links in the last part of the path only. A path that is no link, or does not exist,
// comes back as the result, so a link to a missing file yields that file's name. An unreadable
// link or more than 39 links in a row give an empty string.
std::string resolve_links(const std::string& path)
{
    std::string p = to_system_path(path);
    // As many links as the system itself follows in one path.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return to_program_path(p);
        // Some file systems, such as /proc, report size 0 for a link, so PATH_MAX stands in. The
        // extra byte lets the check below notice a target that fills the buffer and may have been
        // cut.
        std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(p.c_str(), text.data(), text.size());
        if (n <= 0 || static_cast<size_t>(n) >= text.size())
            return std::string();
        std::string target(text.data(), static_cast<size_t>(n));
        if (target[0] != '/') {
            // Relative to the folder holding the link.
            const size_t slash = p.rfind('/');
            // A link "d/a" holding "b" leads to "d/b"; a ".." in the target stays in the text for
            // the system to resolve.
            target = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + target;
        }
        p = target;
    }
    return std::string();
}

bool copy_file_mode(HANDLE file, const std::string& model_path)
{
    file_object* f = lookup<file_object>(file);
    struct stat st;
    if (!f || ::stat(to_system_path(model_path).c_str(), &st) != 0)
        return false;
    // Copies the permission bits together with set-user, set-group and sticky bits, through the
    // open descriptor, so a rename meanwhile does not matter.
    return ::fchmod(f->fd, st.st_mode & 07777) == 0;
}

namespace {

const char k_unique_name_letters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";

std::mutex g_name_source_lock;
std::function<std::string()> g_name_source;

// `count` characters of 64 (six random bits each) from the system's random source.
bool random_name_part(std::string* out, int count)
{
    {
        // The source runs while this lock is held, so it must not call set_unique_name_source. Its
        // text is used as it comes, whatever count says.
        std::lock_guard<std::mutex> g(g_name_source_lock);
        if (g_name_source) {
            *out = g_name_source();
            return true;
        }
    }
    unsigned char bytes[unique_name_letters];
    if (count > unique_name_letters)
        return false;
    size_t got = 0;
    while (got < static_cast<size_t>(count)) {
        const ssize_t n = ::getrandom(bytes + got, static_cast<size_t>(count) - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    out->clear();
    // The table has 64 letters and a byte has 256 values, so the low six bits pick each letter
    // with equal chance (four byte values apiece).
    for (int i = 0; i < count; ++i)
        out->push_back(k_unique_name_letters[bytes[i] & 63]);
    return true;
}

// Tries names until one is free: `make` answers 0 when it made the name, else the errno.
// Seventy-two random bits a name make a second collision all but impossible; a folder that
// answers "exists" a hundred times is refused.
template <class Make>
bool make_unique_name(const std::string& prefix, const std::string& suffix, std::string* made, Make make)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string part;
        if (!random_name_part(&part, unique_name_letters)) {
            t_last_error = ERROR_GEN_FAILURE;
            return false;
        }
        const std::string name = prefix + part + suffix;
        // make gets the system form of the name, while *made receives the program form, and only
        // on success.
        const int e = make(to_system_path(name));
        if (e == EEXIST)
            continue;
        if (e != 0) {
            t_last_error = error_from_errno(e);
            return false;
        }
        if (made)
            *made = name;
        t_last_error = ERROR_SUCCESS;
        return true;
    }
    t_last_error = ERROR_FILE_EXISTS;
    return false;
}

} // namespace

// Accepts exactly what random_name_part can generate itself; the length excludes the table's
// terminating zero. Names from a replaced source need not pass.
bool is_unique_name_part(const std::string& part)
{
    return part.size() == static_cast<size_t>(unique_name_letters) &&
           part.find_first_not_of(k_unique_name_letters, 0, sizeof k_unique_name_letters - 1) == std::string::npos;
}

void set_unique_name_source(std::function<std::string()> next)
{
    std::lock_guard<std::mutex> g(g_name_source_lock);
    g_name_source = std::move(next);
}

// The new file is open for reading and writing and locked when the handle is returned. Access is
// limited to the owner until set_new_file_mode or copy_file_mode changes it.
HANDLE create_unique_file(const std::string& prefix, const std::string& suffix, std::string* made)
{
    int fd = -1;
    const bool ok = make_unique_name(prefix, suffix, made, [&](const std::string& name) {
        // O_EXCL makes finding a free name and taking it one step, so two makers cannot get the
        // same file.
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        // Locked as an unshared open is, and kept locked while it is open: that tells it from
        // a file its maker left when it died (remove_unused_file).  In the moment before the
        // lock, a save elsewhere may take the new file for such a leftover and remove it; then
        // the lock is refused or the name is gone, and another name is tried.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK)
                return EEXIST;
            ::unlink(name.c_str());
            return e;
        }
        struct stat made_file, at_name;
        if (::fstat(fd, &made_file) != 0 || ::lstat(name.c_str(), &at_name) != 0 ||
            made_file.st_dev != at_name.st_dev || made_file.st_ino != at_name.st_ino) {
            ::close(fd);
            return EEXIST;
        }
        return 0;
    });
    if (!ok)
        return INVALID_HANDLE_VALUE;
    // The lambda left its last descriptor in fd, open and locked; the record owns it now, and
    // CloseHandle also ends the lock.
    auto* obj = new file_object;
    obj->fd = fd;
    return register_object(obj);
}

BOOL create_unique_link(const std::string& existing, const std::string& prefix, const std::string& suffix,
                        std::string* made)
{
    const std::string from = to_system_path(existing);
    const bool ok = make_unique_name(prefix, suffix, made, [&](const std::string& name) {
        // With flags 0 a symbolic link is not followed: the new name refers to the link itself. A
        // taken name gives EEXIST, and make_unique_name tries another.
        return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), 0) == 0 ? 0 : errno;
    });
    return ok ? TRUE : FALSE;
}

bool set_new_file_mode(HANDLE file)
{
    file_object* f = lookup<file_object>(file);
    if (!f)
        return false;
    // The mask is read, not set and put back: umask() would change it for every thread.
    mode_t mask = 022;
    // Without a readable Umask line the mask stays 022, which gives 0666 & ~022 = 0644.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        }
        std::fclose(status);
    }
    return ::fchmod(f->fd, 0666 & ~mask) == 0;
}

// Syncing a file does not ensure that its entry in the folder reaches the disk; after a create or
// rename the folder needs its own sync. An empty path means the current folder.
bool sync_folder(const std::string& path)
{
    const int fd = ::open(to_system_path(path.empty() ? std::string(".") : path).c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // EINVAL comes from file systems that cannot sync a folder and counts as success.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// Waits up to about wait_ms for the folder's lock; with 0 it tries once. The lock holds off only
// others who lock the same folder, not ordinary use of its files, and CloseHandle releases it.
HANDLE lock_folder(const std::string& path, int wait_ms)
{
    const int fd = ::open(to_system_path(path.empty() ? std::string(".") : path).c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        t_last_error = error_from_errno(errno);
        return INVALID_HANDLE_VALUE;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    // flock has no time limit of its own, so the non-blocking form is repeated every 2
    // milliseconds. When time runs out on a held lock, the last error is ERROR_SHARING_VIOLATION.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        if ((e != EWOULDBLOCK && e != EINTR) || std::chrono::steady_clock::now() >= until) {
            ::close(fd);
            t_last_error = error_from_errno(e);
            return INVALID_HANDLE_VALUE;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    auto* obj = new file_object;
    obj->fd = fd;
    return register_object(obj);
}

} // namespace platform
