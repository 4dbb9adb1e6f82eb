/*
 * Keeps a process-wide total of allocated bytes and its highest value in two atomics, fed by
 * sanitizer hooks or by replacement malloc functions. A meter remembers the total at its
 * construction and reports differences from it. The peak is shared, so making a second meter
 * resets the peak that the first one reads.
 */
#include "tests/support/alloc_meter.h"
#include "tests/support/sanitizer.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>


namespace {

std::atomic<long long> g_held{0};
std::atomic<long long> g_peak{0};

void count_in(std::size_t bytes)
{
    // fetch_add returns the total before the addition, so the bytes are added again to get the
    // total this call produced.
    const long long now = g_held.fetch_add(static_cast<long long>(bytes), std::memory_order_relaxed) +
                          static_cast<long long>(bytes);
    long long peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends when this total is stored or another thread
    // has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void count_out(std::size_t bytes)
{
    g_held.fetch_sub(static_cast<long long>(bytes), std::memory_order_relaxed);
}

} // namespace

#ifdef QV_TEST_SANITIZED

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace {

void on_malloc(const volatile void*, std::size_t bytes)
{
    count_in(bytes);
}

void on_free(const volatile void* p)
{
    if (p)
        count_out(__sanitizer_get_allocated_size(p));
}

// The hooks go in before the tests start.
const int g_hooks = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);

} // namespace

#else

// The C library's own allocator behind ours.
extern "C" {
// The functions below must call these names: calling malloc from within the replacement would
// recurse.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
std::size_t malloc_usable_size(void*);

void* malloc(std::size_t bytes)
{
    void* p = __libc_malloc(bytes);
    // Counts the usable size, which may exceed the request, because free has only the pointer to
    // go by and must subtract the same amount.
    if (p)
        count_in(malloc_usable_size(p));
    return p;
}

void* calloc(std::size_t count, std::size_t size)
{
    void* p = __libc_calloc(count, size);
    if (p)
        count_in(malloc_usable_size(p));
    return p;
}

void* realloc(void* old, std::size_t bytes)
{
    // Read before the call, since the old block may be gone afterwards.
    const std::size_t before = old ? malloc_usable_size(old) : 0;
    void* p = __libc_realloc(old, bytes);
    if (p) {
        // The old size leaves before the new one enters, so growing a lone block from 100 to 300
        // bytes records a peak of 300, not 400.
        count_out(before);
        count_in(malloc_usable_size(p));
    } else if (old && bytes == 0) {
        // A null result for a nonzero size means failure: the old block is still held and the
        // total stays as it is.
        count_out(before);  // freed
    }
    return p;
}

void free(void* p)
{
    if (p)
        count_out(malloc_usable_size(p));
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t bytes)
{
    void* p = __libc_memalign(alignment, bytes);
    if (p)
        count_in(malloc_usable_size(p));
    return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t bytes)
{
    // memalign does the counting; counting here too would double it.
    return memalign(alignment, bytes);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t bytes)
{
    // A power of two shares no bits with the number below it: 16 & 15 is 0, while 24 & 23 is 16
    // and is refused. Errors are returned and leave the output pointer unwritten.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = memalign(alignment, bytes);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
}

#endif

namespace qvtest {

AllocMeter::AllocMeter() : start_(g_held.load(std::memory_order_relaxed))
{
    g_peak.store(start_, std::memory_order_relaxed);
}

long long AllocMeter::held() const
{
    return g_held.load(std::memory_order_relaxed) - start_;
}

long long AllocMeter::peak() const
{
    return g_peak.load(std::memory_order_relaxed) - start_;
}

} // namespace qvtest
