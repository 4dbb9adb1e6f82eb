// Counts the bytes the process holds in the C allocator (operator new included), so that a
// test can bound the memory an operation takes: a file that claims a huge picture, a picture
// of many empty layers.
//
// In a plain build the test programs put their own malloc family in front of the C library's;
// under a sanitizer its allocator's hooks do the counting.  Counting covers every thread.
#pragma once

namespace qvtest {

class AllocMeter {
public:
    // Starts a measurement: the peak restarts at what is held now.  One meter at a time.
    AllocMeter();
    AllocMeter(const AllocMeter&) = delete;
    AllocMeter& operator=(const AllocMeter&) = delete;

    // Bytes held now above what was held when the meter started (negative when more was freed).
    long long held() const;
    // The most bytes held at once since the meter started, above what was held then.
    long long peak() const;

private:
    long long start_;
};

} // namespace qvtest
