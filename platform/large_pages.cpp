/*
 * Shrinks a block to the 2 MB boundaries inside it and passes that range to madvise.
 */
#include "platform/large_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform {

void advise_large_pages(void* block, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t LARGE = std::uintptr_t{2} << 20;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    // Start rounds up, end rounds down: 5 MB from address 3 MB gives 4 MB to 8 MB.
    const std::uintptr_t first = (start + LARGE - 1) & ~(LARGE - 1);
    const std::uintptr_t last = (start + bytes) & ~(LARGE - 1);
    if (block && last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace platform
