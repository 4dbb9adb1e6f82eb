/*
 * Wraps the Win32 ANSI file calls for opening, reading, seeking, renaming and deleting, and does
 * the path arithmetic that safe saves need. Failures come back as values: -1, false, a null or
 * invalid handle, or an empty string. The path splitters share one forward scan that steps over
 * double-byte characters. Backup and temporary names both go through one length-limiting helper
 * that gives the same result for the same path, so the cleanup of stale temporaries can rebuild
 * the prefix a killed save used and match files against it.
 */
#include "foundation/files.h"

#include "platform/file_kind.h"
#include "platform/winnls.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

HANDLE create_file_for_write(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE open_file(const std::string& path, int mode)
{
    DWORD access;
    // Bits 2 and 3 of the mode are ignored. Mode 0x41, for example, gives 1 here (write) and 4 in
    // the next switch (others may read and write).
    switch (mode & 3) {
    case 0: access = GENERIC_READ; break;
    case 1: access = GENERIC_WRITE; break;
    default: return nullptr;
    }
    DWORD share;
    switch ((mode >> 4) & 15) {
    case 0:
    case 1: share = 0; break;
    case 2: share = FILE_SHARE_READ; break;
    case 3: share = FILE_SHARE_WRITE; break;
    case 4: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: return nullptr;
    }
    return CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int file_read(HANDLE file, void* buffer, int count)
{
    // A negative count would turn into a huge DWORD in the cast below, so it is refused before the
    // system sees it.
    if (count < 0)
        return -1;
    DWORD n = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(count), &n, nullptr))
        return -1;
    return static_cast<int>(n);
}

int file_write(HANDLE file, const void* buffer, int count)
{
    if (count < 0)
        return -1;
    DWORD n = 0;
    if (!WriteFile(file, buffer, static_cast<DWORD>(count), &n, nullptr))
        return -1;
    // A successful write may still report fewer bytes than asked; a caller that needs all of them
    // must compare the result with count.
    return static_cast<int>(n);
}

int file_seek(HANDLE file, int distance, int origin)
{
    DWORD method = origin == 0 ? FILE_BEGIN : origin == 1 ? FILE_CURRENT : FILE_END;
    // The distance goes to the system as a 64-bit value in two halves, so the high half must carry
    // the sign: -10 needs a high half of -1, or it would be read as a jump of almost 4 GiB
    // forward.
    LONG high = distance < 0 ? -1 : 0;
    DWORD low = SetFilePointer(file, distance, &high, method);
    // With a high half in use, INVALID_SET_FILE_POINTER can also be a valid low half; only the
    // last error tells the two apart.
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        return -1;
    if (high != 0 || low > static_cast<DWORD>(INT_MAX))
        return -1;
    return static_cast<int>(low);
}

bool file_close(HANDLE file)
{
    return CloseHandle(file) != FALSE;
}

bool file_exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool is_directory(const std::string& path)
{
    DWORD a = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so a missing path
    // must be ruled out first.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_regular_file(const std::string& path)
{
    return platform::is_regular_file(path.c_str());
}

bool move_file(const std::string& old_path, const std::string& new_path)
{
    return MoveFileA(old_path.c_str(), new_path.c_str()) != FALSE;
}

bool replace_file(const std::string& old_path, const std::string& new_path)
{
    // MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails instead of turning into
    // a copy and a delete.
    return MoveFileExA(old_path.c_str(), new_path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool delete_file(const std::string& path)
{
    return DeleteFileA(path.c_str()) != FALSE;
}

bool create_directory(const std::string& path)
{
    return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

bool create_directories(const std::string& path)
{
    if (path.empty())
        return true;
    // Every prefix that ends before a separator, then the whole path.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '\\')
            continue;
        // For "C:\a\b" the prefixes are "C:", "C:\a" and the whole path. Starting at 1 keeps a
        // leading separator from giving an empty prefix.
        std::string prefix = path.substr(0, i);
        // A bare drive such as "C:" cannot be created, and existing levels are passed over because
        // create_directory counts them as failures.
        if (prefix.back() == ':' || is_directory(prefix))
            continue;
        // The second test accepts a folder that someone else created between the check above and
        // this call.
        if (!create_directory(prefix) && !is_directory(prefix))
            return false;
    }
    return is_directory(path);
}

int file_dos_time(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return -1;
    FILETIME local;
    WORD date = 0, time = 0;
    if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToDosDateTime(&local, &date, &time))
        return -1;
    // Noon on 1 January 2024 packs as date 0x5821 and time 0x6000, giving 0x58216000.
    return static_cast<int>((static_cast<unsigned>(date) << 16) | time);
}

std::string full_path(const std::string& name)
{
    std::vector<char> buf(MAX_PATH);
    // The current folder can change between two calls and make the needed size grow again, so the
    // call is repeated, but at most three times.
    for (int tries = 0; tries < 3; ++tries) {
        DWORD n = GetFullPathNameA(name.c_str(), static_cast<DWORD>(buf.size()), buf.data(), nullptr);
        if (n == 0)
            return std::string();
        // On success n leaves out the terminator and is below the buffer size; when the buffer is
        // too small, n counts the terminator too.
        if (n < buf.size())
            return std::string(buf.data(), n);
        // The path is longer than the buffer: n is the size it needs.
        buf.resize(n);
    }
    return std::string();
}

namespace {

// Index of the last byte equal to c outside double-byte characters, npos when none.
size_t last_single_byte(const std::string& s, size_t from, char c)
{
    size_t found = std::string::npos;
    // In code pages such as Shift-JIS the second byte of a character can equal a backslash (0x83
    // 0x5C), and a backward search could not tell. The scan therefore runs forward, and `from`
    // must be the start of a character.
    for (size_t i = from; i < s.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(s[i]))) {
            ++i;
            continue;
        }
        if (s[i] == c)
            found = i;
    }
    return found;
}

} // namespace

std::string file_name_part(std::string path)
{
    size_t sep = last_single_byte(path, 0, '\\');
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string file_title(std::string path)
{
    std::string name = file_name_part(path);
    // The first dot ends the title while extension_part starts at the last one: "a.tar.gz" has the
    // title "a" and the extension ".gz".
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string directory_part(std::string path)
{
    size_t sep = last_single_byte(path, 0, '\\');
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string extension_part(std::string path)
{
    size_t sep = last_single_byte(path, 0, '\\');
    // The dot search starts after the last separator, so "a.b\c" has no extension.
    size_t name_start = sep == std::string::npos ? 0 : sep + 1;
    size_t dot = last_single_byte(path, name_start, '.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

namespace {

// The path with the suffix added to its file name.  A name that would pass the file system's
// limit is shortened first, at a character boundary, and marked with a hash of the whole
// name, so that the result always fits and long names that share a beginning stay apart.
std::string with_name_suffix(const std::string& path, const std::string& suffix)
{
    const size_t sep = last_single_byte(path, 0, '\\');
    const size_t name_start = sep == std::string::npos ? 0 : sep + 1;
    const size_t name_bytes = path.size() - name_start;
    if (name_bytes + suffix.size() <= max_file_name_bytes)
        return path + suffix;
    // Only the file name is hashed, not its folder, and the same name gets the same mark on each
    // call.
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (size_t i = name_start; i < path.size(); ++i)
        hash = (hash ^ static_cast<unsigned char>(path[i])) * 16777619u;
    char mark[10];
    std::snprintf(mark, sizeof mark, "~%08x", static_cast<unsigned>(hash));
    // The mark takes 9 bytes, so with ".bak" 242 bytes of the name are kept: 242 + 9 + 4 = 255.
    // The suffix must leave room for the mark, or this unsigned subtraction would wrap.
    size_t keep = max_file_name_bytes - suffix.size() - (sizeof mark - 1);
    // Not inside a character: UTF-8 continuation bytes are 10xxxxxx.
    while (keep > 0 && (static_cast<unsigned char>(path[name_start + keep]) & 0xC0) == 0x80)
        --keep;
    return path.substr(0, name_start + keep) + mark + suffix;
}

} // namespace

std::string temp_file_prefix(std::string path)
{
    // Room for the random part and the suffix is kept as if they were there.
    const size_t tail = platform::unique_name_letters + sizeof temp_file_suffix - 1;
    // The underscores only stand in for the tail while the length is checked; they are cut off
    // again, leaving the path, or its shortened form, and the dot.
    const std::string whole = with_name_suffix(path, "." + std::string(tail, '_'));
    return whole.substr(0, whole.size() - tail);
}

int remove_stale_temporaries(const std::string& path, const std::string& target)
{
    const std::string prefix = temp_file_prefix(path);
    // The search returns bare names without a folder, so the folder is kept to build full paths
    // for the removal.
    const std::string folder = directory_part(prefix);
    const std::string start = file_name_part(prefix);
    const size_t suffix = sizeof temp_file_suffix - 1;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((prefix + "*" + temp_file_suffix).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    // Names are gathered first and files removed only after the search handle is closed, so the
    // deletions cannot disturb the enumeration.
    std::vector<std::string> stale;
    do {
        // The search ignores case and takes wildcards in the name itself: only the exact form.
        const std::string name = data.cFileName;
        // The length is tested first, which keeps the offsets in the comparisons after it within
        // the name.
        if (name.size() == start.size() + platform::unique_name_letters + suffix &&
            name.compare(0, start.size(), start) == 0 &&
            name.compare(name.size() - suffix, suffix, temp_file_suffix) == 0 &&
            platform::is_unique_name_part(name.substr(start.size(), platform::unique_name_letters)))
            stale.push_back(folder + name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    int removed = 0;
    for (const std::string& name : stale)
        if (platform::remove_unused_file(name, target))
            ++removed;
    return removed;
}

std::string backup_file_name(std::string path)
{
    return with_name_suffix(path, ".bak");
}
