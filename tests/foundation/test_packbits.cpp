#include "foundation/packbits.h"
#include "foundation/stream.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

class PackBits : public ::testing::Test {
protected:
    // Encodes through a write stream and returns the bytes in the file; checks that the
    // predicted size, the returned count and the file agree.
    Bytes encode(const Bytes& in)
    {
        std::string path = dir.program_path() + "\\p";
        int written;
        {
            c_write_stream s(path);
            written = s.write_packbits(in.data(), static_cast<int>(in.size()));
            s.close();
        }
        std::string f = qvtest::file_content(dir.path() + "/p");
        EXPECT_EQ(written, static_cast<int>(f.size()));
        EXPECT_EQ(packbits_size(in.data(), static_cast<int>(in.size())), written);
        return Bytes(f.begin(), f.end());
    }

    // Decodes `packed` (followed by a trailer that must not be touched) into `capacity` bytes.
    Bytes decode(const Bytes& packed, int capacity, int packed_length = -1)
    {
        Bytes file(packed);
        file.push_back(0x77);
        qvtest::put_file(dir.path() + "/d", std::string(file.begin(), file.end()));
        c_read_stream s(dir.program_path() + "\\d");
        Bytes out(static_cast<size_t>(capacity), 0xCC);
        int n = packed_length < 0 ? static_cast<int>(packed.size()) : packed_length;
        EXPECT_EQ(s.read_packbits(out.data(), capacity, n), n);
        EXPECT_EQ(s.tell(), n);
        return out;
    }

    qvtest::TempDir dir;
};

TEST_F(PackBits, EncoderExamples)
{
    const unsigned char A = 'A', B = 'B';
    EXPECT_EQ(encode({}), Bytes{});
    EXPECT_EQ(encode({A, A, B}), (Bytes{2, A, A, B}));
    EXPECT_EQ(encode({A, A, A, B}), (Bytes{0xFE, A, 0, B}));
    EXPECT_EQ(encode(Bytes(200, 9)), (Bytes{0x82, 9, 0xB8, 9}));  // runs of 127 and 73

    Bytes distinct(300);
    for (int i = 0; i < 300; ++i)
        distinct[i] = static_cast<unsigned char>(i % 2 ? i : 255 - i);
    Bytes enc = encode(distinct);
    ASSERT_EQ(enc.size(), 303u);
    EXPECT_EQ(enc[0], 126);
    EXPECT_EQ(enc[128], 126);
    EXPECT_EQ(enc[256], 45);
}

TEST_F(PackBits, RoundTripAndSizeOnMixedData)
{
    std::mt19937 rng(3);
    for (int round = 0; round < 20; ++round) {
        Bytes in;
        while (in.size() < 2000) {
            int len = 1 + static_cast<int>(rng() % 300);
            bool run = rng() % 2;
            unsigned char v = static_cast<unsigned char>(rng());
            for (int i = 0; i < len; ++i)
                in.push_back(run ? v : static_cast<unsigned char>(rng() % 3));
        }
        Bytes enc = encode(in);
        EXPECT_LE(enc.size(), in.size() + (in.size() + 126) / 127);
        Bytes out = decode(enc, static_cast<int>(in.size()));
        EXPECT_EQ(out, in);
    }
}

TEST_F(PackBits, DecoderLimits)
{
    // Header -128 repeats its byte 129 times.
    Bytes out = decode({0x80, 5}, 129);
    EXPECT_EQ(out, Bytes(129, 5));
    // Exactly the capacity succeeds; one more byte throws before writing that block.
    EXPECT_EQ(decode({0xFD, 1, 1, 2, 3}, 6), (Bytes{1, 1, 1, 1, 2, 3}));
    std::string path = dir.program_path() + "\\d";
    auto thrown = [&](const Bytes& packed, int capacity, int packed_length) {
        qvtest::put_file(dir.path() + "/d", std::string(packed.begin(), packed.end()));
        c_read_stream s(path);
        Bytes buf(static_cast<size_t>(capacity) + 1, 0xCC);
        std::string t = qvtest::thrown_text([&] { s.read_packbits(buf.data(), capacity, packed_length); });
        EXPECT_EQ(buf[static_cast<size_t>(capacity)], 0xCC) << "wrote past the capacity";
        return t;
    };
    EXPECT_EQ(thrown({0xFD, 1, 1, 2, 3}, 5, 5), "error");
    EXPECT_EQ(thrown({0xFC, 1}, 4, 2), "error");
    // A block that runs past the packed length, and a packed length past the file.
    EXPECT_EQ(thrown({0x00, 1, 0x05, 1, 2}, 100, 5), "error");
    EXPECT_EQ(thrown({0x00, 1, 0xF0}, 100, 3), "error");
    EXPECT_EQ(thrown({0x03, 1, 2}, 100, 50), "load error");
    EXPECT_EQ(thrown({0x03, 1, 2}, 100, -1), "load error");
}

// The encoder exactly as first written: one byte at a time, every run measured from the
// current byte, literals flushed when a run of three starts or 127 are pending.
Bytes reference_encode(const Bytes& in)
{
    Bytes out;
    const int n = static_cast<int>(in.size());
    int pending = 0;
    auto flush = [&](int end) {
        out.push_back(static_cast<unsigned char>(pending - 1));
        out.insert(out.end(), in.begin() + (end - pending), in.begin() + end);
        pending = 0;
    };
    for (int i = 0; i < n;) {
        int r = 1;
        while (i + r < std::min(i + 127, n) && in[static_cast<size_t>(i + r)] == in[static_cast<size_t>(i)])
            ++r;
        if ((r >= 3 && pending > 0) || pending == 127)
            flush(i);
        if (r < 3) {
            ++pending;
            ++i;
        } else {
            out.push_back(static_cast<unsigned char>(static_cast<signed char>(1 - r)));
            out.push_back(in[static_cast<size_t>(i)]);
            i += r;
        }
    }
    if (pending > 0)
        flush(n);
    return out;
}

TEST(PackBitsEncoder, SameBytesAsTheByteByByteEncoder)
{
    // Runs and literal stretches of every length around the block size and the scan's
    // sixteen-byte steps, pairs, and runs that end exactly at the end of the block.
    std::mt19937 rng(11);
    std::vector<Bytes> inputs;
    for (int len : {0, 1, 2, 3, 4, 15, 16, 17, 18, 19, 33, 126, 127, 128, 129, 130, 254, 255, 256, 381, 382})
        for (int kind = 0; kind < 4; ++kind) {
            Bytes in(static_cast<size_t>(len));
            for (int i = 0; i < len; ++i)
                in[static_cast<size_t>(i)] = kind == 0 ? 7
                                             : kind == 1 ? static_cast<unsigned char>(i * 5)
                                             : kind == 2 ? static_cast<unsigned char>(i / 2)
                                                         : static_cast<unsigned char>(i % 17 < 14 ? i : 0);
            inputs.push_back(in);
        }
    for (int round = 0; round < 400; ++round) {
        Bytes in;
        const size_t size = rng() % 3000;
        while (in.size() < size) {
            int len = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 300 : 6));
            bool run = rng() % 2;
            unsigned char v = static_cast<unsigned char>(rng() % 4);
            for (int i = 0; i < len; ++i)
                in.push_back(run ? v : static_cast<unsigned char>(rng() % (round % 3 + 2)));
        }
        inputs.push_back(in);
    }
    for (const Bytes& in : inputs) {
        const Bytes want = reference_encode(in);
        Bytes got(static_cast<size_t>(packbits_bound(static_cast<int>(in.size()))) + 1, 0xCC);
        const int n = packbits_encode(in.data(), static_cast<int>(in.size()), got.data());
        ASSERT_EQ(n, static_cast<int>(want.size())) << in.size();
        ASSERT_EQ(Bytes(got.begin(), got.begin() + n), want) << in.size();
        ASSERT_EQ(packbits_size(in.data(), static_cast<int>(in.size())), n);
        ASSERT_LE(n, packbits_bound(static_cast<int>(in.size())));
    }
}

} // namespace
