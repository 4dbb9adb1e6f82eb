/*
 * Checks the run-length coding of byte planes and the tile operations built on it, mostly by
 * comparing exact bytes after a round trip. The plane tests go through encode_plane(), which
 * predicts the size, encodes, decodes again and returns the code for closer inspection. The tile
 * tests run for pixels of 4 and of 2 bytes: a tile gets its buffer from set_raw(), passes through
 * compress() and then decode() or decompress(), and its encoding, size and data pointer are
 * checked along the way. One-bit and eight-bit tiles take another route, where the buffer holds
 * only alpha and the colour comes from the tile itself.
 */
#include "raster/tile.h"
#include "raster/tile_mgr.h"
#include "tests/raster/tile_test_util.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using paint::t_tile;
using bytes = std::vector<unsigned char>;

// Returns the code of the samples after checking that the predicted size, the encoder's length and
// the decoder's count of consumed bytes agree. The stride does not show in the code, so callers
// can compare results across strides.
bytes encode_plane(const bytes& samples, int stride = 1)
{
    // Spread the samples at the stride, with other bytes between them that must be ignored.
    const int count = static_cast<int>(samples.size());
    bytes spread(static_cast<std::size_t>(count * stride), 0xEE);
    for (int i = 0; i < count; ++i)
        spread[static_cast<std::size_t>(i * stride)] = samples[static_cast<std::size_t>(i)];
    // A piece costs at most two bytes per sample (a run of one), so 2 * count is enough for the
    // code. The 8 spare bytes keep code[n] inside the buffer, where 0xCC shows that nothing was
    // written at the end.
    bytes code(static_cast<std::size_t>(2 * count + 8), 0xCC);
    const int packed = paint::rle_packed_size(spread.data(), count, stride);
    const int n = paint::rle_encode(code.data(), spread.data(), count, stride);
    EXPECT_EQ(packed, n);
    EXPECT_EQ(code[static_cast<std::size_t>(n)], 0xCC) << "wrote past its length";
    code.resize(static_cast<std::size_t>(n));

    // The same 0xEE fill as in spread makes the whole-buffer comparison also prove that the
    // decoder leaves the bytes between the samples alone.
    bytes back(static_cast<std::size_t>(count * stride), 0xEE);
    EXPECT_EQ(paint::rle_decode(back.data(), code.data(), count, stride), n);
    EXPECT_EQ(back, spread);
    return code;
}

bytes repeat(int n, unsigned char v)
{
    // The parentheses pick the count-and-value constructor; braces would be read as a list of
    // elements.
    return bytes(static_cast<std::size_t>(n), v);
}

TEST(TileRle, CodesOfTheDocumentedExamples)
{
    // A positive byte n is followed by one value to repeat n times, a negative byte -n by n
    // samples to copy. So 5 5 7 7 7 becomes 2,5 (two fives), 0xFF,7 (one literal) and 2,7 (two
    // sevens): the literal takes the first sample of the run that follows it. A run stops at 127,
    // which is why 128 equal samples need a second run of one.
    const unsigned char A = 10, B = 11, C = 12;
    struct Case {
        const char* name;
        bytes samples;
        bytes code;
    } cases[] = {
        {"A B C C C", {A, B, C, C, C}, {1, A, 0xFE, B, C, 2, C}},
        {"5 5 7 7 7", {5, 5, 7, 7, 7}, {2, 5, 0xFF, 7, 2, 7}},
        {"1 2", {1, 2}, {1, 1, 1, 2}},
        {"single", {9}, {1, 9}},
        {"128 equal", repeat(128, 3), {127, 3, 1, 3}},
        {"254 equal", repeat(254, 3), {127, 3, 127, 3}},
        {"255 equal", repeat(255, 3), {127, 3, 127, 3, 1, 3}},
        {"literal then pair", {1, 2, 3, 4, 4}, {1, 1, 0xFD, 2, 3, 4, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int stride : {1, 2, 3, 4}) {
            SCOPED_TRACE(stride);
            EXPECT_EQ(encode_plane(c.samples, stride), c.code);
        }
    }
}

TEST(TileRle, RunAndLiteralLengths)
{
    const bytes s = {10, 11, 12, 12, 12};
    const unsigned char* end = s.data() + s.size();
    EXPECT_EQ(paint::rle_run_length(s.data(), end, 1), 1);
    // The literal counts 11 and the first 12, leaving two 12s for the next run. That is the 0xFE,
    // B, C, 2, C of the first example above.
    EXPECT_EQ(paint::rle_literal_length(s.data() + 1, end, 1), 2);
    EXPECT_EQ(paint::rle_run_length(s.data() + 2, end, 1), 3);
    EXPECT_EQ(paint::rle_literal_length(s.data() + 4, end, 1), 0); // one sample left

    const bytes t = {1, 2, 3, 4};
    EXPECT_EQ(paint::rle_literal_length(t.data(), t.data() + 4, 1), 3); // all but the last
    // Stride 2 sees 1, 3 only.
    EXPECT_EQ(paint::rle_literal_length(t.data(), t.data() + 4, 2), 1);
}

TEST(TileRle, PlaneWithoutEqualNeighbours)
{
    bytes plane(4096);
    // Neighbours differ by 7 modulo 256, so no two are equal, even where the byte wraps.
    for (int i = 0; i < 4096; ++i)
        plane[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 7);
    const bytes code = encode_plane(plane);
    // An opening run of one (2 bytes), 32 literals of 1 + 127 bytes, one of 1 + 30 and a closing
    // run of one (2 bytes): 2 + 4096 + 31 + 2 = 4131.
    ASSERT_EQ(code.size(), 4131u);
    EXPECT_EQ(code[0], 1);
    EXPECT_EQ(code[1], plane[0]);
    // 32 literal pieces of 127 and one of 30 cover samples 1 to 4094.
    std::size_t pos = 2;
    // Sample 0 is already in the opening run.
    int sample = 1;
    for (int piece = 0; piece < 33; ++piece) {
        const int d = piece < 32 ? 127 : 30;
        // The length byte is signed: a literal of 127 is stored as 0x81 and reads back as -127.
        ASSERT_EQ(static_cast<signed char>(code[pos]), -d) << piece;
        EXPECT_EQ(code[pos + 1], plane[static_cast<std::size_t>(sample)]);
        pos += 1 + static_cast<std::size_t>(d);
        sample += d;
    }
    EXPECT_EQ(sample, 4095);
    EXPECT_EQ(code[pos], 1);
    EXPECT_EQ(code[pos + 1], plane[4095]);
}

TEST(TileRle, RandomRunsAndLiteralsRoundTrip)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        bytes s;
        while (s.size() < 4096) {
            // Lengths up to 300 go past the 127 that one piece can hold, so long runs and literals
            // have to be split.
            const int len = 1 + static_cast<int>(rng() % 300);
            if (rng() % 2) {
                s.insert(s.end(), static_cast<std::size_t>(len), static_cast<unsigned char>(rng() % 4));
            } else {
                for (int i = 0; i < len; ++i)
                    s.push_back(static_cast<unsigned char>(rng() % 3)); // many short runs
            }
        }
        // The cut leaves 1 to 4096 samples, never none, and can fall in the middle of a run or a
        // literal.
        s.resize(1 + rng() % 4096);
        // Stride 3 takes the plain byte loop; the vector scans of the other strides must agree.
        const bytes code = encode_plane(s, 3);
        for (int stride : {1, 2, 4})
            ASSERT_EQ(encode_plane(s, stride), code) << "stride " << stride;
        // Never the two forms only the decoder knows, and the last sample always in a run.
        std::size_t pos = 0, last = 0;
        // Walks from length byte to length byte: a run takes 2 bytes, a literal 1 plus its
        // samples. A wrong length would make pos miss the end of the code.
        while (pos < code.size()) {
            const int c = static_cast<signed char>(code[pos]);
            ASSERT_NE(c, 0);
            ASSERT_NE(c, -128);
            last = pos;
            pos += c > 0 ? 2 : 1 + static_cast<std::size_t>(-c);
        }
        EXPECT_EQ(pos, code.size());
        EXPECT_GT(static_cast<signed char>(code[last]), 0);
    }
}

TEST(TileRle, DecoderAcceptsEmptyRunsAndLongLiterals)
{
    // 0, 99 is a run of no samples, whose value byte must still be skipped; 0x80 is -128, a
    // literal of 128 samples. With the closing run of three 200s that gives 0 + 128 + 3 = 131
    // samples from 133 code bytes.
    bytes code = {0, 99, 0x80};
    for (int i = 0; i < 128; ++i)
        code.push_back(static_cast<unsigned char>(i));
    code.push_back(3);
    code.push_back(200);
    bytes out(131, 0);
    EXPECT_EQ(paint::rle_decode(out.data(), code.data(), 131, 1), static_cast<int>(code.size()));
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(out[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(out[128], 200);
    EXPECT_EQ(out[130], 200);
}

// --- Tiles of both picture layouts: the codec exists for each in both editions ---------------

template <class P>
class TileCodec : public ::testing::Test {
public:
    // Bytes per pixel; the tests below take the last one, N - 1, as alpha.
    static constexpr int N = P::value;
    using Tile = t_tile<64, N>;
};
using PixelSizes = ::testing::Types<std::integral_constant<int, 4>, std::integral_constant<int, 2>>;
// Typed tests vary over types, not values, so each pixel size is wrapped in an integral_constant.
TYPED_TEST_SUITE(TileCodec, PixelSizes);

TYPED_TEST(TileCodec, AllZeroTileCompressesToOneRunAPlane)
{
    constexpr int N = TestFixture::N;
    typename TestFixture::Tile tile;
    qvtest::set_raw(tile, bytes(64 * 64 * N, 0));
    paint::compress(&tile);
    ASSERT_EQ(tile.encoding, paint::TILE_RLE);
    // A plane has 4096 = 32 * 127 + 32 samples, which makes 33 runs of 2 bytes, or 66 bytes.
    ASSERT_EQ(tile.size, 66 * N); // 264 colour, 132 grayscale
    for (int c = 0; c < N; ++c) {
        // The channels are coded one after another, not interleaved, so plane c starts 66 * c
        // bytes in.
        const unsigned char* plane = tile.data + 66 * c;
        for (int piece = 0; piece < 32; ++piece) {
            EXPECT_EQ(plane[2 * piece], 127);
            EXPECT_EQ(plane[2 * piece + 1], 0);
        }
        EXPECT_EQ(plane[64], 32);
        EXPECT_EQ(plane[65], 0);
    }
    // Filled with a value other than 0, so the zeros found afterwards must come from decode().
    bytes out(64 * 64 * N, 0x5A);
    paint::decode(&tile, out.data());
    EXPECT_EQ(out, bytes(64 * 64 * N, 0));
    EXPECT_EQ(tile.encoding, paint::TILE_RLE); // decoding leaves the tile alone
    paint::decompress(&tile);
    EXPECT_EQ(tile.encoding, paint::TILE_RAW);
    EXPECT_EQ(tile.size, 64 * 64 * N);
    EXPECT_EQ(bytes(tile.data, tile.data + tile.size), bytes(64 * 64 * N, 0));
}

TYPED_TEST(TileCodec, IncompressibleTileKeepsItsRawBuffer)
{
    constexpr int N = TestFixture::N;
    // Every plane without two equal neighbours: 4,131 bytes each, over the limit.
    bytes raw(64 * 64 * N);
    // Along each channel, neighbouring pixels differ by 7 modulo 256, so no plane contains a run
    // longer than one.
    for (int i = 0; i < 4096; ++i)
        for (int c = 0; c < N; ++c)
            raw[static_cast<std::size_t>(i * N + c)] = static_cast<unsigned char>(i * 7 + c * 3);
    typename TestFixture::Tile tile;
    qvtest::set_raw(tile, raw);
    unsigned char* before = tile.data;
    paint::compress(&tile);
    // The encoding records the failed attempt, and the buffer stays the same one, not a copy.
    // CompressLeavesOtherTilesAlone checks that a tile marked like this is left as it is.
    EXPECT_EQ(tile.encoding, paint::TILE_INCOMPRESSIBLE);
    EXPECT_EQ(tile.data, before);
    EXPECT_EQ(tile.size, 64 * 64 * N);
    EXPECT_EQ(bytes(tile.data, tile.data + tile.size), raw);
}

TYPED_TEST(TileCodec, CompressDecompressIsByteIdentical)
{
    constexpr int N = TestFixture::N;
    constexpr int RAW = 64 * 64 * N;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        for (int noise = 0; noise < 2; ++noise) {
            const bytes raw = noise ? qvtest::noise_pixels(RAW, seed) : qvtest::painted_pixels(N, seed);
            typename TestFixture::Tile tile;
            qvtest::set_raw(tile, raw);
            paint::compress(&tile);
            if (noise) {
                EXPECT_EQ(tile.encoding, paint::TILE_INCOMPRESSIBLE);
                continue;
            }
            ASSERT_EQ(tile.encoding, paint::TILE_RLE);
            // The code must stay below half the raw size: at most 8191 of 16384 bytes with four
            // channels, 4095 of 8192 with two.
            EXPECT_LE(tile.size, RAW / 2 - 1);
            int planes = 0;
            // The tile's size is the plain sum of its planes, with no header or padding. Plane c
            // starts at byte c of the raw pixels and steps by N.
            for (int c = 0; c < N; ++c)
                planes += paint::rle_packed_size(raw.data() + c, 4096, N);
            EXPECT_EQ(tile.size, planes);

            bytes decoded(RAW, 0x77);
            paint::decode(&tile, decoded.data());
            EXPECT_EQ(decoded, raw);
            paint::decompress(&tile);
            EXPECT_EQ(tile.encoding, paint::TILE_RAW);
            ASSERT_EQ(tile.size, RAW);
            EXPECT_EQ(bytes(tile.data, tile.data + RAW), raw);
        }
    }
}

TYPED_TEST(TileCodec, CompressLeavesOtherTilesAlone)
{
    constexpr int N = TestFixture::N;
    using Tile = typename TestFixture::Tile;
    // The buffers hold only zeros, which would pack very well, so it is the kind or the encoding,
    // not a poor ratio, that must stop compress(). A one-bit tile needs 4096 / 8 = 512 bytes.
    struct Case {
        const char* name;
        int kind, encoding, bytes_held;
    } cases[] = {
        {"one-bit", paint::TILE_KIND_1BIT, 0, 512},
        {"eight-bit", paint::TILE_KIND_8BIT, 0, 4096},
        {"incompressible", 0, paint::TILE_INCOMPRESSIBLE, 64 * 64 * N},
        {"no buffer", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tile tile;
        if (c.bytes_held)
            qvtest::set_raw(tile, bytes(static_cast<std::size_t>(c.bytes_held), 0));
        tile.kind = static_cast<std::uint8_t>(c.kind);
        tile.encoding = static_cast<std::uint8_t>(c.encoding);
        unsigned char* before = tile.data;
        paint::compress(&tile);
        EXPECT_EQ(tile.data, before);
        EXPECT_EQ(tile.size, c.bytes_held);
        EXPECT_EQ(tile.encoding, c.encoding);
    }

    // Compressing twice changes nothing the second time.
    Tile tile;
    qvtest::set_raw(tile, qvtest::painted_pixels(N, 3));
    paint::compress(&tile);
    ASSERT_EQ(tile.encoding, paint::TILE_RLE);
    unsigned char* encoded = tile.data;
    const int size = tile.size;
    paint::compress(&tile);
    EXPECT_EQ(tile.data, encoded);
    EXPECT_EQ(tile.size, size);
}

TYPED_TEST(TileCodec, ColourAndAlphaFormDecodes)
{
    constexpr int N = TestFixture::N;
    // Three colour bytes shared by the whole tile, then one alpha for each of the 4096 pixels.
    // Three are held for two-byte pixels too, where only the first is used.
    bytes held = {10, 20, 30};
    for (int i = 0; i < 4096; ++i)
        held.push_back(static_cast<unsigned char>(i * 5));
    typename TestFixture::Tile tile;
    qvtest::set_raw(tile, held);
    tile.encoding = paint::TILE_COLOR_ALPHA;
    paint::decompress(&tile);
    ASSERT_EQ(tile.encoding, paint::TILE_RAW);
    ASSERT_EQ(tile.size, 64 * 64 * N);
    for (int i = 0; i < 4096; ++i) {
        const unsigned char* px = tile.data + i * N;
        if (N == 4) {
            ASSERT_EQ(px[0], 10);
            ASSERT_EQ(px[1], 20);
            ASSERT_EQ(px[2], 30);
        } else {
            ASSERT_EQ(px[0], 10);
        }
        ASSERT_EQ(px[N - 1], static_cast<unsigned char>(i * 5));
    }
}

TYPED_TEST(TileCodec, OneBitAndEightBitPlanes)
{
    constexpr int N = TestFixture::N;
    using Tile = typename TestFixture::Tile;
    // Four-byte pixels hold the tile's colour in reverse order, so color 200, 100, 50 appears as
    // 50, 100, 200. Two-byte pixels take color[0] alone.
    auto colour_ok = [](const unsigned char* px) {
        return N == 4 ? (px[0] == 50 && px[1] == 100 && px[2] == 200) : px[0] == 200;
    };
    bytes pixels(64 * 64 * N, 0x99); // colour bytes that must be dropped
    // 1 and 128 are there for the one-bit form, which sets a bit for any alpha other than 0 and
    // does not round at the middle.
    const unsigned char alphas[] = {0, 1, 255, 128};
    for (int i = 0; i < 4096; ++i)
        pixels[static_cast<std::size_t>(i * N + N - 1)] = alphas[i % 4];

    Tile one;
    qvtest::set_raw(one, bytes(512, 0));
    one.kind = paint::TILE_KIND_1BIT;
    one.color[0] = 200; // red (grey)
    one.color[1] = 100;
    one.color[2] = 50;
    paint::expand_1bit(&one, pixels.data()); // all bits clear
    for (int i = 0; i < 4096; ++i) {
        ASSERT_TRUE(colour_ok(&pixels[static_cast<std::size_t>(i * N)]));
        ASSERT_EQ(pixels[static_cast<std::size_t>(i * N + N - 1)], 0);
    }
    // The expansion above set each alpha to 0, so the pattern has to be put back before it can be
    // packed.
    for (int i = 0; i < 4096; ++i)
        pixels[static_cast<std::size_t>(i * N + N - 1)] = alphas[i % 4];
    paint::pack_alpha_bits(&one, pixels.data());
    EXPECT_EQ(one.data[0], 0x77); // pixels 0..7: 0 1 1 1 0 1 1 1, most significant first
    bytes out(64 * 64 * N, 0);
    paint::expand_1bit(&one, out.data());
    for (int i = 0; i < 4096; ++i) {
        // The one-bit round trip loses the level: alphas 1 and 128 both come back as 255.
        ASSERT_TRUE(colour_ok(&out[static_cast<std::size_t>(i * N)])) << i;
        ASSERT_EQ(out[static_cast<std::size_t>(i * N + N - 1)], alphas[i % 4] ? 255 : 0) << i;
    }

    Tile eight;
    qvtest::set_raw(eight, bytes(4096, 0));
    eight.kind = paint::TILE_KIND_8BIT;
    eight.color[0] = 200;
    eight.color[1] = 100;
    eight.color[2] = 50;
    // With a byte per pixel the alphas survive exactly. out still holds the 0 and 255 of the
    // one-bit result, so 1 and 128 can only come from the new expansion.
    paint::pack_alpha_bytes(&eight, pixels.data());
    paint::expand_8bit(&eight, out.data());
    for (int i = 0; i < 4096; ++i) {
        ASSERT_TRUE(colour_ok(&out[static_cast<std::size_t>(i * N)])) << i;
        ASSERT_EQ(out[static_cast<std::size_t>(i * N + N - 1)], alphas[i % 4]) << i;
    }

    // Nothing happens to or from a tile without buffer.
    Tile empty;
    // The kind says one-bit but data is null: the expansion must leave its output as it was, and
    // packing must not allocate a buffer.
    empty.kind = paint::TILE_KIND_1BIT;
    bytes untouched(64 * 64 * N, 0x42);
    paint::expand_1bit(&empty, untouched.data());
    paint::pack_alpha_bits(&empty, pixels.data());
    EXPECT_EQ(untouched, bytes(64 * 64 * N, 0x42));
    EXPECT_EQ(empty.data, nullptr);
}

TYPED_TEST(TileCodec, AllocationFailureLeavesTheTileUnchanged)
{
    constexpr int N = TestFixture::N;
    const bytes raw = qvtest::painted_pixels(N, 11);
    typename TestFixture::Tile tile;
    qvtest::set_raw(tile, raw);
    unsigned char* before = tile.data;
    {
        // The inner block limits the failure to this one call, so the compress() further down can
        // allocate again.
        qvtest::TileAllocFailure fail;
        EXPECT_THROW(paint::compress(&tile), paint::qv_bad_alloc);
    }
    EXPECT_EQ(tile.data, before);
    EXPECT_EQ(tile.encoding, paint::TILE_RAW);
    EXPECT_EQ(tile.size, 64 * 64 * N);

    paint::compress(&tile);
    ASSERT_EQ(tile.encoding, paint::TILE_RLE);
    unsigned char* encoded = tile.data;
    const int size = tile.size;
    {
        qvtest::TileAllocFailure fail;
        EXPECT_THROW(paint::decompress(&tile), paint::qv_bad_alloc);
    }
    // The encoded bytes must survive the failed attempt, because they are the only copy of the
    // pixels; the decompress() at the end proves that they still decode.
    EXPECT_EQ(tile.data, encoded);
    EXPECT_EQ(tile.size, size);
    EXPECT_EQ(tile.encoding, paint::TILE_RLE);
    paint::decompress(&tile);
    EXPECT_EQ(bytes(tile.data, tile.data + tile.size), raw);
}

TEST(TileCodecOneChannel, NeverCompressedAndExpandsToBytes)
{
    t_tile<64, 1> tile;
    qvtest::set_raw(tile, bytes(4096, 0));
    unsigned char* before = tile.data;
    // A plane of zeros would shrink to 66 bytes, yet a one-channel tile stays raw and is not even
    // marked incompressible.
    paint::compress(&tile);
    EXPECT_EQ(tile.data, before);
    EXPECT_EQ(tile.encoding, paint::TILE_RAW);

    bytes in(4096);
    // Multiples of 3 become 0, and so do values such as 256, whose low byte is 0. The final check
    // therefore looks at in[i] and not at i.
    for (int i = 0; i < 4096; ++i)
        in[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i % 3 == 0 ? 0 : i);
    t_tile<64, 1> bits;
    qvtest::set_raw(bits, bytes(512, 0));
    bits.kind = paint::TILE_KIND_1BIT;
    paint::pack_byte_bits(&bits, in.data());
    // 7 is neither of the two values a bit expands to, so a byte that was not written fails the
    // check.
    bytes out(4096, 7);
    paint::expand_1bit(&bits, out.data());
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(out[static_cast<std::size_t>(i)], in[static_cast<std::size_t>(i)] ? 255 : 0) << i;
}

} // namespace
