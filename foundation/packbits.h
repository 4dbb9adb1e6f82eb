// PackBits run-length coding (as in TIFF and PSD): a signed header h, then h + 1 literal
// bytes (h >= 0) or one byte repeated 1 - h times (h < 0).  The encoder lives in
// c_write_stream::write_packbits and the decoder in c_read_stream::read_packbits.
#pragma once

// Bytes from start that equal *start, stopping at end (at least 1).
int equal_run_length(const unsigned char* start, const unsigned char* end);
// The exact number of bytes write_packbits writes for the block.
int packbits_size(const void* block, int length);
