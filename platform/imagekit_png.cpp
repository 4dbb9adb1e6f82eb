// PNG files through libpng.  libpng reports errors by longjmp: every function that calls it
// under a setjmp holds only plain data, so the jump never skips a destructor.
#include "platform/imagekit_codecs.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform {
namespace kit_detail {

namespace {

// Deflate never expands more than 1032 to 1: image data that would need more than this many
// times the bytes of the file's image data chunks cannot be in the file.
constexpr uint64_t max_inflate_ratio = 1032;

// The largest chunk other than image data the reader takes (far above real colour profiles,
// text and metadata, far below the machine's memory), and the most such chunks it keeps.
constexpr png_alloc_size_t max_chunk_bytes = png_alloc_size_t(64) << 20;
constexpr png_uint_32 max_chunk_count = 1000;

struct png_source {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void read_from_memory(png_structp png, png_bytep out, size_t count)
{
    auto* s = static_cast<png_source*>(png_get_io_ptr(png));
    if (count > s->size - s->pos)
        png_error(png, "truncated");
    std::memcpy(out, s->data + s->pos, count);
    s->pos += count;
}

struct png_sink {
    uint8_t* data;
    size_t size;
    size_t capacity;
};

void write_to_memory(png_structp png, png_bytep in, size_t count)
{
    auto* s = static_cast<png_sink*>(png_get_io_ptr(png));
    if (count > s->capacity - s->size) {
        size_t cap = s->capacity ? s->capacity : 4096;
        while (cap - s->size < count)
            cap *= 2;
        auto* grown = static_cast<uint8_t*>(std::realloc(s->data, cap));
        if (!grown)
            png_error(png, "out of memory");
        s->data = grown;
        s->capacity = cap;
    }
    std::memcpy(s->data + s->size, in, count);
    s->size += count;
}

void flush_memory(png_structp) {}

uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Bytes of the image data chunks ("IDAT") in a PNG's bytes, all that its rows inflate from; a
// chunk cut short counts with what is there.
uint64_t image_data_bytes(const uint8_t* data, size_t size)
{
    uint64_t total = 0;
    for (size_t at = 8; size - at >= 8;) {
        const size_t length = be32(data + at);
        const size_t there = std::min(length, size - at - 8);
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0)
            total += there;
        if (length > size - at - 8 || size - at - 8 - length < 4)
            break;
        at += 12 + length;
    }
    return total;
}

[[noreturn]] void on_error(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// How a PNG's pixels are read into the kit.
enum class png_mode {
    indexed,  // palette without transparency: 8-bit indexes and the palette
    grey,     // grey without transparency: 8-bit levels with the grey ramp
    bgr,      // 24-bit B, G, R
    bgra,     // 24-bit B, G, R and the alpha plane
};

struct png_header {
    png_uint_32 width;
    png_uint_32 height;
    int depth;
    int color_type;
    int interlace;
    bool transparency;
};

bool read_header(png_structp png, png_infop info, png_header* h)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &h->width, &h->height, &h->depth, &h->color_type, &h->interlace,
                 nullptr, nullptr);
    h->transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    return true;
}

// Sets the transforms for the mode and returns the bytes of a transformed row.  Rows that go
// straight into the kit's rows have the interlace passes combined there by libpng (passes
// then counts them); B, G, R, A rows arrive as each pass's own smaller rows (passes 1), which
// read_rows places, so no whole picture of them is ever held.
bool set_transforms(png_structp png, png_infop info, png_mode mode, size_t* row_bytes,
                    int* passes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_strip_16(png);
    switch (mode) {
    case png_mode::indexed:
        png_set_packing(png);
        break;
    case png_mode::grey:
        png_set_expand_gray_1_2_4_to_8(png);
        break;
    case png_mode::bgr:
    case png_mode::bgra:
        png_set_expand(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        break;
    }
    *passes = mode == png_mode::bgra ? 1 : png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *row_bytes = png_get_rowbytes(png, info);
    return true;
}

// Where the rows go.  Rows arrive top first; the kit's rows are bottom-up.
struct png_rows {
    uint8_t* pixels;      // the kit's pixel rows
    int row_bytes;        // the kit's bytes a row
    uint8_t* alpha;       // the kit's alpha plane (bgra only)
    uint8_t* scratch;     // one B, G, R, A row (bgra only)
    int width;
    int height;
    int passes;           // passes libpng combines into the kit's rows
    bool split;           // B, G, R, A rows are split into pixels and alpha
    bool interlaced;      // B, G, R, A rows come pass by pass
};

// Places `count` B, G, R, A pixels of a row at columns x0, x0 + dx, ... of row y.
void split_row(const png_rows* r, const uint8_t* s, int y, int x0, int dx, int count)
{
    uint8_t* o = r->pixels + size_t(r->height - 1 - y) * r->row_bytes;
    uint8_t* a = r->alpha + size_t(r->height - 1 - y) * r->width;
    for (int i = 0, x = x0; i < count; ++i, x += dx, s += 4) {
        o[3 * x] = s[0];
        o[3 * x + 1] = s[1];
        o[3 * x + 2] = s[2];
        a[x] = s[3];
    }
}

bool read_rows(png_structp png, const png_rows* r)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (r->split && r->interlaced) {
        // The seven passes of Adam7, each a smaller picture of its own rows and columns.
        for (int pass = 0; pass < 7; ++pass) {
            const int cols = int(PNG_PASS_COLS(png_uint_32(r->width), pass));
            const int rows = int(PNG_PASS_ROWS(png_uint_32(r->height), pass));
            if (cols == 0 || rows == 0)
                continue;
            for (int y = 0; y < rows; ++y) {
                png_read_row(png, r->scratch, nullptr);
                split_row(r, r->scratch, int(PNG_ROW_FROM_PASS_ROW(png_uint_32(y), pass)),
                          int(PNG_PASS_START_COL(pass)), 1 << PNG_PASS_COL_SHIFT(pass), cols);
            }
        }
        return true;
    }
    for (int pass = 0; pass < r->passes; ++pass) {
        for (int y = 0; y < r->height; ++y) {
            png_bytep row = r->split ? r->scratch : r->pixels + size_t(r->height - 1 - y) * r->row_bytes;
            png_read_row(png, row, nullptr);
            if (r->split)
                split_row(r, row, y, 0, 1, r->width);
        }
    }
    return true;
}

struct png_write_job {
    png_structp png;
    png_infop info;
    const kit_image* image;
    png_mode mode;
    uint8_t* scratch;     // one B, G, R, A row (bgra only)
    const png_color* palette;
    int palette_count;
};

bool write_image(const png_write_job* j)
{
    if (setjmp(png_jmpbuf(j->png)))
        return false;
    const kit_image& im = *j->image;
    const int w = im.width(), h = im.height();
    int color_type = PNG_COLOR_TYPE_RGB;
    if (j->mode == png_mode::indexed)
        color_type = PNG_COLOR_TYPE_PALETTE;
    else if (j->mode == png_mode::grey)
        color_type = PNG_COLOR_TYPE_GRAY;
    else if (j->mode == png_mode::bgra)
        color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(j->png, j->info, png_uint_32(w), png_uint_32(h), 8, color_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (j->mode == png_mode::indexed)
        png_set_PLTE(j->png, j->info, j->palette, j->palette_count);
    png_write_info(j->png, j->info);
    if (j->mode == png_mode::bgr || j->mode == png_mode::bgra)
        png_set_bgr(j->png);
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = im.bits() + size_t(h - 1 - y) * im.row_bytes();
        if (j->mode == png_mode::bgra) {
            const uint8_t* a = im.alpha() + size_t(h - 1 - y) * w;
            for (int x = 0; x < w; ++x) {
                j->scratch[4 * x] = s[3 * x];
                j->scratch[4 * x + 1] = s[3 * x + 1];
                j->scratch[4 * x + 2] = s[3 * x + 2];
                j->scratch[4 * x + 3] = a[x];
            }
            png_write_row(j->png, j->scratch);
        } else {
            png_write_row(j->png, const_cast<uint8_t*>(s));
        }
    }
    png_write_end(j->png, j->info);
    return true;
}

} // namespace

bool decode_png(kit_image& image, const uint8_t* data, size_t size)
{
    if (size < 8 || png_sig_cmp(const_cast<uint8_t*>(data), 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_source source{data, size, 0};
    png_set_read_fn(png, &source, read_from_memory);
    png_set_user_limits(png, kit_max_side, kit_max_side);
    // A chunk's length is read before its bytes, and the reader only warns about a length
    // beyond its cap: a few bytes claiming a huge text or profile chunk would have its buffer
    // allocated before the file ran out.  The kit uses no ancillary chunk but transparency,
    // so all others are skipped unread (through a small buffer); the cap bounds the rest.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(png, max_chunk_bytes);
    png_set_chunk_cache_max(png, max_chunk_count);

    bool ok = false;
    std::vector<uint8_t> scratch;
    png_header h{};
    do {
        if (!read_header(png, info, &h) || !size_allowed(h.width, h.height))
            break;
        // Bytes of the filtered rows as stored (one filter byte a row, and for interlaced
        // pictures at most one more a pass and row): the image data chunks must be able to
        // inflate to them.  What the kit then holds is at most 32 times that (one bit a pixel
        // becoming B, G, R and alpha), and nothing else is allocated a whole picture at a time.
        int channels = png_get_channels(png, info);
        uint64_t stored = (uint64_t(h.width) * channels * h.depth + 7) / 8 + 1;
        stored *= h.height;
        if (stored > max_inflate_ratio * image_data_bytes(data, size) + 64)
            break;

        png_mode mode;
        if (h.color_type == PNG_COLOR_TYPE_PALETTE && !h.transparency)
            mode = png_mode::indexed;
        else if (h.color_type == PNG_COLOR_TYPE_GRAY && !h.transparency)
            mode = png_mode::grey;
        else if ((h.color_type & PNG_COLOR_MASK_ALPHA) || h.transparency)
            mode = png_mode::bgra;
        else
            mode = png_mode::bgr;

        size_t row_bytes = 0;
        int passes = 1;
        if (!set_transforms(png, info, mode, &row_bytes, &passes))
            break;
        const int w = int(h.width), ht = int(h.height);
        const size_t expected = size_t(w) * (mode == png_mode::bgra ? 4 : mode == png_mode::bgr ? 3 : 1);
        if (row_bytes != expected)
            break;
        if (!image.create(w, ht, mode == png_mode::bgra ? 32 : mode == png_mode::bgr ? 24 : 8))
            break;
        if (mode == png_mode::indexed) {
            png_colorp pal = nullptr;
            int count = 0;
            if (!png_get_PLTE(png, info, &pal, &count) || count <= 0)
                break;
            count = std::min(count, 256);
            for (int i = 0; i < 256; ++i)
                image.palette()[i] = i < count ? RGBQUAD{pal[i].blue, pal[i].green, pal[i].red, 0}
                                               : RGBQUAD{0, 0, 0, 0};
            image.set_palette_size(count);
        }
        if (mode == png_mode::bgra) {
            try {
                scratch.resize(size_t(w) * 4);
            } catch (const std::bad_alloc&) {
                break;
            }
        }
        png_rows rows{image.bits(), image.row_bytes(), image.alpha(),
                      scratch.empty() ? nullptr : scratch.data(), w, ht, passes,
                      mode == png_mode::bgra, h.interlace != PNG_INTERLACE_NONE};
        ok = read_rows(png, &rows);
    } while (false);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

bool encode_png(const kit_image& image, std::vector<uint8_t>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_sink sink{nullptr, 0, 0};
    png_set_write_fn(png, &sink, write_to_memory, flush_memory);

    png_write_job job{png, info, &image, png_mode::bgr, nullptr, nullptr, 0};
    std::vector<uint8_t> scratch;
    png_color palette[256];
    if (image.bits_per_pixel() == 8) {
        if (is_grey_ramp(image)) {
            job.mode = png_mode::grey;
        } else {
            job.mode = png_mode::indexed;
            // Indexes beyond the palette's size still need entries.
            int count = std::max(image.palette_size(), 1);
            for (int y = 0; y < image.height() && count < 256; ++y) {
                const uint8_t* s = image.bits() + size_t(y) * image.row_bytes();
                for (int x = 0; x < image.width(); ++x)
                    count = std::max(count, s[x] + 1);
            }
            for (int i = 0; i < count; ++i)
                palette[i] = png_color{image.palette()[i].rgbRed, image.palette()[i].rgbGreen,
                                       image.palette()[i].rgbBlue};
            job.palette = palette;
            job.palette_count = count;
        }
    } else if (image.has_alpha()) {
        job.mode = png_mode::bgra;
        scratch.resize(size_t(image.width()) * 4);
        job.scratch = scratch.data();
    }
    bool ok = write_image(&job);
    png_destroy_write_struct(&png, &info);
    if (ok)
        out.assign(sink.data, sink.data + sink.size);
    std::free(sink.data);
    return ok;
}

} // namespace kit_detail
} // namespace platform
