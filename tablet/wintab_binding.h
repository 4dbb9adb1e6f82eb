// The program's binding to the tablet driver: a table of the fifteen driver functions, resolved
// from the driver's library on first use, and one stub per function with the driver function's
// name and signature.  A stub resolves its entry when it has no address yet and calls the
// driver; while the library or the function is missing it answers 0 (FALSE, a null handle, no
// packets), so the program runs unchanged without a tablet driver.
//
// The table and the list of resolved entries are process-wide; GUI thread only (no locks).
#pragma once

#include "platform/wintab.h"

namespace paint {

// One driver function: its name, its ordinal in the library, the address once resolved and the
// next entry of the list of resolved entries.
struct wintab_entry {
    const char* name;
    int ordinal;
    FARPROC address;
    wintab_entry* next;
};

// The table's entries, in table order.
enum wintab_function {
    wt_mgr_csr_button_map,
    wt_mgr_config_replace_ex_a,
    wt_mgr_config_replace_ex_w,
    wt_close,
    wt_config,
    wt_open_a,
    wt_info_a,
    wt_get_a,
    wt_overlap,
    wt_mgr_ext,
    wt_ext_get,
    wt_ext_set,
    wt_packet,
    wt_queue_size_set,
    wt_packets_get,
    wintab_function_count
};

wintab_entry& wintab_table_entry(wintab_function f);
// The head of the list of resolved entries (the last one resolved); null when none.
wintab_entry* wintab_resolved_entries();

// Resolves one entry: loads the library when it is not loaded (a failed load is tried again at
// the next call), then looks the function up by ordinal (by name for ordinal 0) and, when found,
// puts the entry at the head of the resolved list.
void wintab_resolve(wintab_entry& entry);
// Frees the library, clears the address of every resolved entry and empties the list.  Nothing
// in the program calls it: once loaded, the library stays for the life of the process.
void wintab_unload();

} // namespace paint

// The stubs.
BOOL WTMgrCsrButtonMap(HANDLE manager, UINT cursor, BYTE* logical, BYTE* system);
BOOL WTMgrConfigReplaceExA(HANDLE manager, BOOL install, LPSTR module, LPSTR procedure);
BOOL WTMgrConfigReplaceExW(HANDLE manager, BOOL install, LPVOID module, LPSTR procedure);
BOOL WTClose(HCTX context);
BOOL WTConfig(HCTX context, HWND window);
HCTX WTOpenA(HWND window, LPLOGCONTEXTA context, BOOL enable);
UINT WTInfoA(UINT category, UINT index, LPVOID output);
BOOL WTGetA(HCTX context, LPLOGCONTEXTA record);
BOOL WTOverlap(HCTX context, BOOL to_top);
HANDLE WTMgrExt(HANDLE manager, UINT extension, FARPROC procedure);
BOOL WTExtGet(HCTX context, UINT extension, LPVOID data);
BOOL WTExtSet(HCTX context, UINT extension, LPVOID data);
BOOL WTPacket(HCTX context, UINT serial, LPVOID packet);
BOOL WTQueueSizeSet(HCTX context, int size);
int WTPacketsGet(HCTX context, int max_packets, LPVOID packets);
