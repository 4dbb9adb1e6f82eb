// Large pages for the big blocks of a picture that are written whole before use (the display
// bitmaps, read along turned rows): backed by 2 MB pages, a block costs a page fault and a
// translation entry every 2 MB instead of every 4 KB.  The first touch of a large page clears
// all 2 MB of it at once, so blocks first touched in small pieces while the user waits (the
// working canvas, under a stroke) are better left on small pages.
#pragma once

#include <cstddef>

namespace platform {
// Asks the system to back the whole 2 MB stretches of the block with large pages.  A hint:
// nothing happens where the system does not offer them, and the block's content and use stay
// as they are.
void advise_large_pages(void* block, std::size_t bytes);
} // namespace platform
