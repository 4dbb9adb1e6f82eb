#include "platform/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct block {
    void* data;
    SIZE_T size;
    bool moveable;
    int locks;
};

// Every live block by its handle.  A moveable block's handle is the address of its record.
// The registry is made once and never destroyed: a block that a static of another file frees
// at exit still finds it, and the blocks still registered then stay reachable, not leaked.
std::mutex g_lock;
std::unordered_map<HGLOBAL, block*>& blocks()
{
    static auto* map = new std::unordered_map<HGLOBAL, block*>;
    return *map;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (flags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT))
        return nullptr;
    // A zero-byte request still yields a distinct block.
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (!data)
        return nullptr;
    block* b = new block{data, bytes, (flags & GMEM_MOVEABLE) != 0, 0};
    HGLOBAL handle = b->moveable ? static_cast<HGLOBAL>(b) : data;
    std::lock_guard<std::mutex> g(g_lock);
    blocks()[handle] = b;
    return handle;
}

HGLOBAL GlobalFree(HGLOBAL mem)
{
    block* b = nullptr;
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = blocks().find(mem);
        if (it == blocks().end())
            return mem;
        b = it->second;
        blocks().erase(it);
    }
    std::free(b->data);
    delete b;
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL mem)
{
    std::lock_guard<std::mutex> g(g_lock);
    auto it = blocks().find(mem);
    if (it == blocks().end())
        return nullptr;
    block* b = it->second;
    if (b->moveable)
        ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL mem)
{
    std::lock_guard<std::mutex> g(g_lock);
    auto it = blocks().find(mem);
    if (it == blocks().end())
        return FALSE;
    block* b = it->second;
    if (b->moveable && b->locks > 0)
        --b->locks;
    return b->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL mem)
{
    std::lock_guard<std::mutex> g(g_lock);
    auto it = blocks().find(mem);
    return it == blocks().end() ? 0 : it->second->size;
}

namespace platform {
int global_block_count()
{
    std::lock_guard<std::mutex> g(g_lock);
    return static_cast<int>(blocks().size());
}
}
