// Global memory blocks: DIB headers and clipboard data.
#pragma once

#include "platform/win_types.h"

typedef HANDLE HGLOBAL;
typedef size_t SIZE_T;

// Allocation flags.
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A block of `bytes` bytes.  With GMEM_FIXED the handle is the block's address; with
// GMEM_MOVEABLE it is a separate handle that GlobalLock turns into the address.  Null when
// the memory cannot be had or the flags ask for something other than the above.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Null on success; the handle itself when it names no live block.
HGLOBAL GlobalFree(HGLOBAL mem);
// The block's address (and, for a moveable block, one more lock); null for a handle that
// names no live block.
LPVOID GlobalLock(HGLOBAL mem);
// Releases one lock; nonzero while the block stays locked.
BOOL GlobalUnlock(HGLOBAL mem);
// The block's size in bytes as asked for; 0 for a handle that names no live block.
SIZE_T GlobalSize(HGLOBAL mem);

namespace platform {
// Number of global blocks allocated and not yet freed (tests check for leaks with it).
int global_block_count();
}
