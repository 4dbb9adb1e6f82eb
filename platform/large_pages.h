// Large pages for the big working blocks of a picture (the working canvas, hundreds of
// megabytes for a large picture, read and written in tile-sized stretches of many rows):
// backed by 2 MB pages, a block costs a page fault and a translation entry every 2 MB instead
// of every 4 KB.
#pragma once

#include <cstddef>

namespace platform {
// Asks the system to back the whole 2 MB stretches of the block with large pages.  A hint:
// nothing happens where the system does not offer them, and the block's content and use stay
// as they are.
void advise_large_pages(void* block, std::size_t bytes);
} // namespace platform
