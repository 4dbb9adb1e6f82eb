// What kind of file a path names, asked before anything is opened.
//
// Windows readers learn this from GetFileType once a handle is open; here opening a named pipe
// for reading waits until a writer comes, so a reader that takes a name from the user asks
// first and opens only a regular file.
#pragma once

namespace platform {

// True when the path (the program's form) names a regular file, after following symbolic
// links; false for a folder, a pipe, a device, a socket or nothing.
bool is_regular_file(const char* path);

} // namespace platform
