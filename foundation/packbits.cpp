#include "foundation/packbits.h"

#include "foundation/stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

int equal_run_length(const unsigned char* start, const unsigned char* end)
{
    const unsigned char* p = start + 1;
    while (p < end && *p == *start)
        ++p;
    return static_cast<int>(p - start);
}

namespace {

// Encodes the block; `emit` receives (header, bytes, count) for every output block.
template <class Emit>
void encode(const unsigned char* data, int length, Emit emit)
{
    int pending = 0;
    int i = 0;
    while (i < length) {
        int r = equal_run_length(data + i, data + std::min(i + 127, length));
        if ((r >= 3 && pending > 0) || pending == 127) {
            emit(pending - 1, data + i - pending, pending);
            pending = 0;
        }
        if (r < 3) {
            ++pending;
            ++i;
        } else {
            emit(1 - r, data + i, 1);
            i += r;
        }
    }
    if (pending > 0)
        emit(pending - 1, data + length - pending, pending);
}

} // namespace

int packbits_size(const void* block, int length)
{
    int size = 0;
    encode(static_cast<const unsigned char*>(block), length,
           [&](int, const unsigned char*, int count) { size += 1 + count; });
    return size;
}

int c_write_stream::write_packbits(const void* block, int length)
{
    std::vector<unsigned char> out;
    out.reserve(static_cast<size_t>(length) + static_cast<size_t>(length) / 127 + 1);
    encode(static_cast<const unsigned char*>(block), length, [&](int header, const unsigned char* bytes, int count) {
        out.push_back(static_cast<unsigned char>(static_cast<signed char>(header)));
        out.insert(out.end(), bytes, bytes + count);
    });
    if (!out.empty())
        write(out.data(), static_cast<int>(out.size()));
    return static_cast<int>(out.size());
}

int c_read_stream::read_packbits(void* output, int capacity, int packed_length)
{
    ensure_available(packed_length);
    auto* out = static_cast<unsigned char*>(output);
    int consumed = 0;
    int filled = 0;
    while (consumed < packed_length) {
        int header = static_cast<signed char>(read_byte());
        if (header < 0) {
            int run = -header + 1;
            if (consumed + 2 > packed_length || run > capacity - filled)
                throw "error";
            std::memset(out + filled, read_byte(), static_cast<size_t>(run));
            filled += run;
            consumed += 2;
        } else {
            int count = header + 1;
            if (consumed + 1 + count > packed_length || count > capacity - filled)
                throw "error";
            read(out + filled, count);
            filled += count;
            consumed += count + 1;
        }
    }
    return packed_length;
}
