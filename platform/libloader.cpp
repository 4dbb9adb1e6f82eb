#include "platform/libloader.h"

#include "platform/path_map.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace platform {

namespace {
thread_local std::string g_load_error;
}

std::string last_load_error()
{
    return g_load_error;
}

std::string shared_object_name(const std::string& name)
{
    std::string path = name;
    static const char dll[] = ".dll";
    const std::size_t n = sizeof dll - 1;
    if (path.size() >= n) {
        std::string tail = path.substr(path.size() - n);
        for (char& c : tail)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        if (tail == dll)
            path.replace(path.size() - n, n, ".so");
    }
    return path;
}

std::string shared_object_path(const std::string& program_path)
{
    return to_system_path(shared_object_name(program_path));
}

} // namespace platform

HMODULE LoadLibraryExA(LPCSTR path, HANDLE, DWORD)
{
    platform::g_load_error.clear();
    const std::string file = platform::shared_object_path(path ? path : "");
    // dlopen searches the library path for a name without a slash; the loader opens only the
    // file it is given.
    if (file.find('/') == std::string::npos) {
        platform::g_load_error = "not a path: " + file;
        return nullptr;
    }
    // dlopen opens the file itself and would wait on a pipe: only a regular file goes to it (by
    // its own name, which the library keeps for $ORIGIN).
    struct stat st;
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        platform::g_load_error = "not a regular file: " + file;
        return nullptr;
    }
    dlerror();
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        platform::g_load_error = reason ? reason : file;
    }
    return handle;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    if (!module || !name)
        return nullptr;
    dlerror();
    void* symbol = dlsym(module, name);
    // A data pointer to a function pointer: POSIX guarantees the round trip for dlsym.
    FARPROC proc;
    static_assert(sizeof proc == sizeof symbol, "function and data pointers are one size");
    __builtin_memcpy(&proc, &symbol, sizeof proc);
    return proc;
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module)
        return 0;
    return dlclose(module) == 0 ? 1 : 0;
}
