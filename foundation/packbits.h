// PackBits run-length coding (as in TIFF and PSD): a signed header h, then h + 1 literal
// bytes (h >= 0) or one byte repeated 1 - h times (h < 0).  The encoder lives in
// c_write_stream::write_packbits (and packbits_encode, for callers that keep the bytes) and
// the decoder in c_read_stream::read_packbits.
//
// The encoder's blocks: literals of 1 to 127 bytes, and runs of 3 to 127 equal bytes (a pair
// of equal bytes goes out among the literals).  A run starts at the first byte that the next
// two bytes equal; the literals before it go out in blocks of 127 and a last shorter block.
#pragma once

// Bytes from start that equal *start, stopping at end (at least 1).
int equal_run_length(const unsigned char* start, const unsigned char* end);
// The exact number of bytes write_packbits writes for the block.
int packbits_size(const void* block, int length);
// The most bytes the encoding of `length` bytes can take: one header for every 127 bytes.
inline int packbits_bound(int length)
{
    return length + (length + 126) / 127;
}
// Encodes the block into `out` (room for packbits_bound(length) bytes) and returns the number
// of bytes written: the bytes write_packbits writes.  Touches nothing else, so several
// threads may encode at once.
int packbits_encode(const void* block, int length, void* out);
