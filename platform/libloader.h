// Loading code at run time: the plug-in and the 3D-mouse driver are shared objects here.
//
// LoadLibraryExA opens the file of exactly the path given (never a search), with its symbols
// resolved at once and kept to itself (RTLD_NOW | RTLD_LOCAL).  A path in the program's form is
// turned into the system's, and a ".dll" at its end names the ".so" of the same name.  A
// failed load answers null; `platform::last_load_error` gives the loader's reason, which the
// caller writes beside its own report.
// GetProcAddress finds an exported symbol by its exact name (null when absent), and
// FreeLibrary closes the handle.
#pragma once

#include "platform/win_types.h"

#include <string>

typedef void* HMODULE;
typedef void (*FARPROC)();

// The flags and the file handle are accepted and ignored.
HMODULE LoadLibraryExA(LPCSTR path, HANDLE file, DWORD flags);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

namespace platform {
// The name of a library file on this system: a ".dll" at the end of a path becomes ".so";
// the path stays in its form.
std::string shared_object_name(const std::string& path);
// The system path LoadLibraryExA opens for a program path.
std::string shared_object_path(const std::string& program_path);
// Why the last LoadLibraryExA of this thread failed; empty after a success.
std::string last_load_error();
} // namespace platform
