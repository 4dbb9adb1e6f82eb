// What kind of file a path names, and opening only regular files to read.
//
// Windows readers learn the kind from GetFileType once a handle is open; here opening a named
// pipe for reading waits until a writer comes (and a device may do anything), so every reader
// opens through open_regular_file: a folder, a pipe, a socket or a device is refused before any
// open that could wait, and a name swapped for one of them meanwhile is refused on the open
// descriptor itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// True when the path (the program's form) names a regular file, after following symbolic
// links; false for a folder, a pipe, a device, a socket or nothing.
bool is_regular_file(const char* path);

// Opens the path (the system's form) with the open flags and, for a new file, the mode, as
// ::open does, except that the open itself never waits (for a pipe's other end): the
// descriptor then waits for reads and writes as usual.  -1 with errno set on failure.
int open_without_waiting(const std::string& system_path, int flags, unsigned mode = 0666);

// Opens the file at the path (the system's form, links followed) for reading when it is a
// regular file: the descriptor (close-on-exec, reads that wait for data as usual), or -1 with
// errno set, EACCES for anything but a regular file.
int open_regular_file(const std::string& system_path);

// The whole regular file at the path (the system's form) read into `out`; false (and `out`
// empty) for anything else, a failed read or a file of more than max_bytes.
bool read_regular_file(const std::string& system_path, std::vector<uint8_t>& out,
                       size_t max_bytes = size_t(0x7FFFFFFE));

} // namespace platform
