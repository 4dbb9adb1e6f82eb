// JPEG files through libjpeg.  Its errors leave by longjmp from our error manager: every
// function that sets the jump holds only plain data, so the jump never skips a destructor.
#include "platform/imagekit_codecs.h"

#include <cstdio>  // jpeglib.h needs FILE

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace kit_detail {

namespace {

// Blocks an arithmetic-coded file may hold a byte, all components together (see read_jpeg).
constexpr uint64_t max_arith_blocks = 64;

struct jpeg_fail {
    jpeg_error_mgr pub;
    jmp_buf jump;
    bool missing_data;  // a coded segment ended before its blocks did
};

[[noreturn]] void fail_exit(j_common_ptr c)
{
    std::longjmp(reinterpret_cast<jpeg_fail*>(c->err)->jump, 1);
}

void quiet(j_common_ptr) {}

// libjpeg pads missing coded data with zeros and only warns; note those warnings.
void on_message(j_common_ptr c, int level)
{
    if (level >= 0)
        return;
    auto* err = reinterpret_cast<jpeg_fail*>(c->err);
    if (err->pub.msg_code == JWRN_HIT_MARKER || err->pub.msg_code == JWRN_JPEG_EOF)
        err->missing_data = true;
    ++err->pub.num_warnings;
}

void init_error(jpeg_fail& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = fail_exit;
    err.pub.output_message = quiet;
    err.pub.emit_message = on_message;
    err.missing_data = false;
}

// A source over the whole file in memory.  When the bytes run out it supplies one end-of-
// image marker, as libjpeg's own sources do, and notes it; running out again is an error.
// The caller then decides whether the missing end cost any picture data.
struct kit_source {
    jpeg_source_mgr pub;
    bool hit_end;
};

void source_init(j_decompress_ptr) {}

boolean source_fill(j_decompress_ptr c)
{
    static const JOCTET end_of_image[2] = {0xFF, JPEG_EOI};
    auto* s = reinterpret_cast<kit_source*>(c->src);
    if (s->hit_end)
        ERREXIT(c, JERR_INPUT_EOF);
    s->hit_end = true;
    s->pub.next_input_byte = end_of_image;
    s->pub.bytes_in_buffer = 2;
    return TRUE;
}

void source_skip(j_decompress_ptr c, long count)
{
    if (count <= 0)
        return;
    if (size_t(count) > c->src->bytes_in_buffer)
        ERREXIT(c, JERR_INPUT_EOF);
    c->src->next_input_byte += count;
    c->src->bytes_in_buffer -= size_t(count);
}

void source_term(j_decompress_ptr) {}

struct jpeg_read_job {
    jpeg_decompress_struct c;
    jpeg_fail err;
    kit_source src;
    const uint8_t* data;
    size_t size;
    kit_image* image;
};

uint8_t clamp_byte(int v)
{
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

bool read_jpeg(jpeg_read_job* j)
{
    jpeg_decompress_struct* c = &j->c;
    init_error(j->err);
    c->err = &j->err.pub;
    if (setjmp(j->err.jump)) {
        jpeg_destroy_decompress(c);
        return false;
    }
    jpeg_create_decompress(c);
    j->src.pub.next_input_byte = j->data;
    j->src.pub.bytes_in_buffer = j->size;
    j->src.pub.init_source = source_init;
    j->src.pub.fill_input_buffer = source_fill;
    j->src.pub.skip_input_data = source_skip;
    j->src.pub.resync_to_restart = jpeg_resync_to_restart;
    j->src.pub.term_source = source_term;
    j->src.hit_end = false;
    c->src = &j->src.pub;
    jpeg_read_header(c, TRUE);
    if (j->src.hit_end) {
        // The header itself was cut off.
        jpeg_destroy_decompress(c);
        return false;
    }
    const bool multi_scan = jpeg_has_multiple_scans(c);

    if (!size_allowed(c->image_width, c->image_height)) {
        jpeg_destroy_decompress(c);
        return false;
    }
    // With Huffman coding every 8 x 8 block of every coded component costs at least one bit
    // (in a progressive file, in its component's first DC scan), so a header that promises
    // more blocks than the file has bits is refused before anything is allocated.  The blocks
    // of all components count: a component sampled more finely than the others holds many
    // times their blocks, and the decoder keeps every block of a file of several scans.
    // Arithmetic coding has no such floor: a blank picture of any size codes in a few bytes.
    // A picture of real content costs it well over a bit a block, so a file of fewer bytes
    // than one for every max_arith_blocks blocks is refused too; only near-blank pictures of
    // that size are lost.
    uint64_t blocks = 0;
    for (int i = 0; i < c->num_components; ++i)
        blocks += uint64_t(c->comp_info[i].width_in_blocks) * c->comp_info[i].height_in_blocks;
    if (blocks > uint64_t(j->size) * (c->arith_code ? max_arith_blocks : 8)) {
        jpeg_destroy_decompress(c);
        return false;
    }

    const bool grey = c->jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK;
    c->out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    c->scale_num = c->scale_denom = 1;
    jpeg_start_decompress(c);

    const int w = int(c->output_width), h = int(c->output_height);
    if (!j->image->create(w, h, grey ? 8 : 24)) {
        jpeg_destroy_decompress(c);
        return false;
    }
    JSAMPARRAY cmyk_row = cmyk ? (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c),
                                                          JPOOL_IMAGE, JDIMENSION(w) * 4, 1)
                               : nullptr;
    // Adobe writes CMYK inverted (0 is full ink).
    const bool inverted = c->saw_Adobe_marker;
    while (c->output_scanline < c->output_height) {
        const int y = int(c->output_scanline);
        JSAMPROW row = j->image->bits() + size_t(h - 1 - y) * j->image->row_bytes();
        if (!cmyk) {
            jpeg_read_scanlines(c, &row, 1);
            continue;
        }
        jpeg_read_scanlines(c, cmyk_row, 1);
        const uint8_t* s = cmyk_row[0];
        for (int x = 0; x < w; ++x, s += 4) {
            int cc = s[0], m = s[1], yy = s[2], k = s[3];
            if (!inverted) {
                cc = 255 - cc;
                m = 255 - m;
                yy = 255 - yy;
                k = 255 - k;
            }
            row[3 * x] = clamp_byte((yy * k + 127) / 255);
            row[3 * x + 1] = clamp_byte((m * k + 127) / 255);
            row[3 * x + 2] = clamp_byte((cc * k + 127) / 255);
        }
    }
    jpeg_finish_decompress(c);
    // A missing end marker alone costs nothing.  Refused: coded data that ends before the
    // blocks the header promises (cut files, or headers that claim more than the file
    // holds), and a file of several scans that ends before its last one.
    const bool truncated = j->err.missing_data || (j->src.hit_end && multi_scan);
    jpeg_destroy_decompress(c);
    return !truncated;
}

struct jpeg_write_job {
    jpeg_compress_struct c;
    jpeg_fail err;
    const kit_image* image;
    unsigned char* out;
    unsigned long out_size;
    uint8_t* scratch;  // one B, G, R row for 8-bit colour images
    bool grey;         // an 8-bit image with the grey ramp: written as one grey component
};

bool write_jpeg(jpeg_write_job* j)
{
    jpeg_compress_struct* c = &j->c;
    init_error(j->err);
    c->err = &j->err.pub;
    if (setjmp(j->err.jump)) {
        jpeg_destroy_compress(c);
        return false;
    }
    jpeg_create_compress(c);
    jpeg_mem_dest(c, &j->out, &j->out_size);
    const kit_image& im = *j->image;
    const int w = im.width(), h = im.height();
    c->image_width = JDIMENSION(w);
    c->image_height = JDIMENSION(h);
    c->input_components = j->grey ? 1 : 3;
    c->in_color_space = j->grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(c);
    jpeg_set_quality(c, im.jpeg_quality(), TRUE);
    jpeg_start_compress(c, TRUE);
    while (c->next_scanline < c->image_height) {
        const int y = int(c->next_scanline);
        const uint8_t* s = im.bits() + size_t(h - 1 - y) * im.row_bytes();
        JSAMPROW row = const_cast<JSAMPROW>(s);
        if (im.bits_per_pixel() == 8 && !j->grey) {
            for (int x = 0; x < w; ++x) {
                const RGBQUAD& p = im.palette()[s[x]];
                j->scratch[3 * x] = p.rgbBlue;
                j->scratch[3 * x + 1] = p.rgbGreen;
                j->scratch[3 * x + 2] = p.rgbRed;
            }
            row = j->scratch;
        }
        jpeg_write_scanlines(c, &row, 1);
    }
    jpeg_finish_compress(c);
    jpeg_destroy_compress(c);
    return true;
}

} // namespace

bool decode_jpeg(kit_image& image, const uint8_t* data, size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    auto* job = new jpeg_read_job{};
    job->data = data;
    job->size = size;
    job->image = &image;
    bool ok = read_jpeg(job);
    delete job;
    return ok;
}

bool encode_jpeg(const kit_image& image, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> scratch;
    const bool grey = is_grey_ramp(image);
    if (image.bits_per_pixel() == 8 && !grey)
        scratch.resize(size_t(image.width()) * 3);
    auto* job = new jpeg_write_job{};
    job->image = &image;
    job->grey = grey;
    job->scratch = scratch.empty() ? nullptr : scratch.data();
    bool ok = write_jpeg(job);
    if (ok)
        out.assign(job->out, job->out + job->out_size);
    std::free(job->out);
    delete job;
    return ok;
}

} // namespace kit_detail
} // namespace platform
