/*
 * Forwards each global WT stub to the driver through an address cached in one table. A stub asks
 * function_of for its entry; an empty address sends control to wintab_resolve, which loads the
 * library if needed and stores what it finds. Later calls go straight through the cached pointer.
 * wintab_unload walks the list of resolved entries to undo this, after which the next stub call
 * starts over.
 */
#include "tablet/wintab_binding.h"

#include "platform/winbase.h"

namespace paint {

namespace {

// Indexed directly by wintab_function, so the rows must stay in the enum's order: wt_close is 3
// and must find WTClose, ordinal 22, in the fourth row. Nothing checks this at compile time.
wintab_entry g_table[wintab_function_count] = {
    {"WTMgrCsrButtonMap", 182, nullptr, nullptr},
    {"WTMgrConfigReplaceExA", 202, nullptr, nullptr},
    {"WTMgrConfigReplaceExW", 1202, nullptr, nullptr},
    {"WTClose", 22, nullptr, nullptr},
    {"WTConfig", 60, nullptr, nullptr},
    {"WTOpenA", 21, nullptr, nullptr},
    {"WTInfoA", 20, nullptr, nullptr},
    {"WTGetA", 61, nullptr, nullptr},
    {"WTOverlap", 41, nullptr, nullptr},
    {"WTMgrExt", 180, nullptr, nullptr},
    {"WTExtGet", 63, nullptr, nullptr},
    {"WTExtSet", 64, nullptr, nullptr},
    {"WTPacket", 24, nullptr, nullptr},
    {"WTQueueSizeSet", 85, nullptr, nullptr},
    {"WTPacketsGet", 23, nullptr, nullptr},
};

HMODULE g_library = nullptr;
// Threaded through the entries' own next fields, so it needs no allocation. Resolving WTInfoA and
// then WTOpenA gives WTOpenA, WTInfoA, null.
wintab_entry* g_resolved = nullptr;

// No critical-error box and no "file not found" box while the library is looked for.
constexpr UINT quiet_error_mode = 0x8001;

// The entry's function, resolved on first use; null while it cannot be.
template <typename F>
F function_of(wintab_function f)
{
    wintab_entry& e = g_table[f];
    // A failure is not remembered: while the address stays null, each call tries again.
    if (!e.address)
        wintab_resolve(e);
    // The cast is unchecked, so F must match the signature of the function that f selects.
    return reinterpret_cast<F>(e.address);
}

} // namespace

wintab_entry& wintab_table_entry(wintab_function f)
{
    return g_table[f];
}

wintab_entry* wintab_resolved_entries()
{
    return g_resolved;
}

// The entry must have no address yet, as function_of ensures: linking one that is already at the
// head would make its next point to itself.
void wintab_resolve(wintab_entry& entry)
{
    if (!g_library) {
        const UINT saved = SetErrorMode(quiet_error_mode);
        g_library = platform::load_wintab_library();
        // The error mode belongs to the whole process, so the previous one is put back whether or
        // not the load succeeded.
        SetErrorMode(saved);
    }
    if (!g_library)
        return;
    entry.address = entry.ordinal != 0 ? platform::wintab_proc_address(g_library, entry.ordinal, nullptr)
                                       : platform::wintab_proc_address(g_library, 0, entry.name);
    // Only found entries join the list, so an address is non-null exactly when its entry is
    // linked.
    if (entry.address) {
        entry.next = g_resolved;
        g_resolved = &entry;
    }
}

void wintab_unload()
{
    if (g_library) {
        platform::free_wintab_library(g_library);
        g_library = nullptr;
    }
    for (wintab_entry* e = g_resolved; e;) {
        // Read before the entry is cleared, since clearing next would cut the walk short.
        wintab_entry* next = e->next;
        e->address = nullptr;
        e->next = nullptr;
        e = next;
    }
    g_resolved = nullptr;
}

} // namespace paint

using paint::function_of;

// In each stub the function type and the enumerator must name the same driver function.
BOOL WTMgrCsrButtonMap(HANDLE manager, UINT cursor, BYTE* logical, BYTE* system)
{
    auto f = function_of<WTMGRCSRBUTTONMAP>(paint::wt_mgr_csr_button_map);
    return f ? f(manager, cursor, logical, system) : FALSE;
}

BOOL WTMgrConfigReplaceExA(HANDLE manager, BOOL install, LPSTR module, LPSTR procedure)
{
    auto f = function_of<WTMGRCONFIGREPLACEEXA>(paint::wt_mgr_config_replace_ex_a);
    return f ? f(manager, install, module, procedure) : FALSE;
}

BOOL WTMgrConfigReplaceExW(HANDLE manager, BOOL install, LPVOID module, LPSTR procedure)
{
    auto f = function_of<WTMGRCONFIGREPLACEEXW>(paint::wt_mgr_config_replace_ex_w);
    return f ? f(manager, install, module, procedure) : FALSE;
}

BOOL WTClose(HCTX context)
{
    auto f = function_of<WTCLOSE>(paint::wt_close);
    return f ? f(context) : FALSE;
}

BOOL WTConfig(HCTX context, HWND window)
{
    auto f = function_of<WTCONFIG>(paint::wt_config);
    return f ? f(context, window) : FALSE;
}

HCTX WTOpenA(HWND window, LPLOGCONTEXTA context, BOOL enable)
{
    auto f = function_of<WTOPENA>(paint::wt_open_a);
    return f ? f(window, context, enable) : nullptr;
}

// With no driver function, output is left unwritten, so callers must look at the result first.
UINT WTInfoA(UINT category, UINT index, LPVOID output)
{
    auto f = function_of<WTINFOA>(paint::wt_info_a);
    return f ? f(category, index, output) : 0;
}

BOOL WTGetA(HCTX context, LPLOGCONTEXTA record)
{
    auto f = function_of<WTGETA>(paint::wt_get_a);
    return f ? f(context, record) : FALSE;
}

BOOL WTOverlap(HCTX context, BOOL to_top)
{
    auto f = function_of<WTOVERLAP>(paint::wt_overlap);
    return f ? f(context, to_top) : FALSE;
}

HANDLE WTMgrExt(HANDLE manager, UINT extension, FARPROC procedure)
{
    auto f = function_of<WTMGREXT>(paint::wt_mgr_ext);
    return f ? f(manager, extension, procedure) : nullptr;
}

BOOL WTExtGet(HCTX context, UINT extension, LPVOID data)
{
    auto f = function_of<WTEXTGET>(paint::wt_ext_get);
    return f ? f(context, extension, data) : FALSE;
}

BOOL WTExtSet(HCTX context, UINT extension, LPVOID data)
{
    auto f = function_of<WTEXTSET>(paint::wt_ext_set);
    return f ? f(context, extension, data) : FALSE;
}

BOOL WTPacket(HCTX context, UINT serial, LPVOID packet)
{
    auto f = function_of<WTPACKET>(paint::wt_packet);
    return f ? f(context, serial, packet) : FALSE;
}

BOOL WTQueueSizeSet(HCTX context, int size)
{
    auto f = function_of<WTQUEUESIZESET>(paint::wt_queue_size_set);
    return f ? f(context, size) : FALSE;
}

// A result of 0 also covers a missing driver; packets is then untouched.
int WTPacketsGet(HCTX context, int max_packets, LPVOID packets)
{
    auto f = function_of<WTPACKETSGET>(paint::wt_packets_get);
    return f ? f(context, max_packets, packets) : 0;
}
