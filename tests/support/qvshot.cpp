// qvshot: the few picture operations the screen steps (scripts/gui-smoke.sh) repeat in their
// polling loops, without starting ImageMagick for each: grabbing the X screen, reading its size
// and pixels, cropping, counting differing pixels and distinct colours.  Each answers what the
// ImageMagick command it stands for answers (tests/support/qvshot_check.sh holds them side by
// side); anything else the steps ask of ImageMagick still goes to ImageMagick.
//
//   qvshot grab <out.png>                    the root window, as `import -window root`
//   qvshot size <png>                        "WxH", as `identify -format %wx%h`
//   qvshot pixels <png> <x> <y> [...]        "W H RRGGBB[AA] ...", as `convert -depth 8 -format
//                                            "%w %h %[hex:p{x,y}]..." info:`
//   qvshot crop <in.png> <WxH+X+Y> <out.png> as `convert in -crop WxH+X+Y +repage out`
//   qvshot ae <a.png> <b.png>                pixels that differ, as `compare -metric AE a b null:`
//   qvshot colors <png>                      distinct colours, as `convert png -format %k info:`
//   qvshot serve                             the same operations, one a line on standard input
//                                            (arguments separated by tabs), each answered by
//                                            one line "<exit status>\t<output>"; a polling loop
//                                            then starts no process, and pictures read or
//                                            written before are taken from memory while their
//                                            file is unchanged
//
// Pictures are read as 8-bit RGBA (16-bit channels rounded as ImageMagick's -depth 8 does);
// grabs and crops are written as 8-bit RGB, or RGBA when the source had an alpha channel, with
// the fastest compression.  Exit status 2 for a usage error or an unreadable picture, 3 for a
// picture whose answer would need ImageMagick's own arithmetic (16-bit channels; alpha when
// comparing or counting colours, where ImageMagick weighs colours by alpha): ask ImageMagick.

#include <png.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    bool alpha = false;
    bool deep = false;  // more than 8 bits a channel in the file
    std::vector<uint8_t> rgba;  // width * height * 4

    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// An operation that cannot answer: its exit status and what it says on standard error.
struct Failure {
    int status;
    std::string text;
};

[[noreturn]] void die(const std::string& text)
{
    throw Failure{2, text};
}

// While serving, the pictures last read or written, known by their file's identity and time.
struct FileKey {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long mtime_s = 0;
    long mtime_ns = 0;
    bool operator==(const FileKey& o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime_s == o.mtime_s && mtime_ns == o.mtime_ns;
    }
};

bool serving = false;
std::deque<std::pair<FileKey, Picture>> cache;

bool file_key(const char* path, FileKey& key)
{
    struct stat st;
    if (::stat(path, &st) != 0)
        return false;
    key = FileKey{st.st_dev, st.st_ino, st.st_size, long(st.st_mtim.tv_sec), long(st.st_mtim.tv_nsec)};
    return true;
}

void remember(const char* path, const Picture& pic)
{
    FileKey key;
    if (!serving || !file_key(path, key))
        return;
    cache.emplace_front(key, pic);
    if (cache.size() > 6)
        cache.pop_back();
}

struct FileCloser {
    FILE* f;
    ~FileCloser()
    {
        if (f)
            std::fclose(f);
    }
};

Picture decode_png(const char* path);

Picture read_png(const char* path)
{
    FileKey key;
    if (serving && file_key(path, key))
        for (const auto& entry : cache)
            if (entry.first == key)
                return entry.second;
    Picture pic = decode_png(path);
    remember(path, pic);
    return pic;
}

Picture decode_png(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        die(std::string("cannot open ") + path + ": " + std::strerror(errno));
    FileCloser closer{f};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
        die("out of memory");
    Picture pic;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        die(std::string("not a readable PNG: ") + path);
    }
    png_init_io(png, f);
    png_read_info(png, info);
    pic.width = int(png_get_image_width(png, info));
    pic.height = int(png_get_image_height(png, info));
    int type = png_get_color_type(png, info);
    pic.alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    pic.deep = png_get_bit_depth(png, info) > 8;
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(pic.width) * 4)
        die(std::string("unexpected row layout in ") + path);
    pic.rgba.resize(size_t(pic.width) * pic.height * 4);
    rows.resize(pic.height);
    for (int y = 0; y < pic.height; ++y)
        rows[y] = &pic.rgba[size_t(y) * pic.width * 4];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return pic;
}

void write_png(const char* path, const Picture& pic)
{
    std::string temp = std::string(path) + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        die(std::string("cannot write ") + path + ": " + std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
        die("out of memory");
    std::vector<uint8_t> row(size_t(pic.width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(temp.c_str());
        die(std::string("cannot write ") + path);
    }
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, pic.width, pic.height, 8, pic.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < pic.height; ++y) {
        const uint8_t* src = pic.at(0, y);
        if (pic.alpha) {
            png_write_row(png, const_cast<png_bytep>(src));
            continue;
        }
        for (int x = 0; x < pic.width; ++x)
            std::memcpy(&row[size_t(x) * 3], src + size_t(x) * 4, 3);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0 || std::rename(temp.c_str(), path) != 0)
        die(std::string("cannot write ") + path);
    remember(path, pic);
}

// The root window of the default screen, 24 or 32 bits a pixel in the server's byte order.
Picture grab_root()
{
    int screen_no = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_no);
    if (xcb_connection_has_error(c))
        die("cannot open the display");
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen_no; ++i)
        xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;
    Picture pic;
    pic.width = screen->width_in_pixels;
    pic.height = screen->height_in_pixels;
    int bpp = 0;
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == screen->root_depth)
            bpp = f.data->bits_per_pixel;
    if (screen->root_depth != 24 || bpp != 32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        die("only a 24-bit screen with 32-bit little-endian pixels is supported");
    pic.rgba.resize(size_t(pic.width) * pic.height * 4);
    // In bands, so that a large screen stays under the request size limit.
    const int band = std::max(1, int((xcb_get_maximum_request_length(c) * 4 - 64) / (pic.width * 4)));
    for (int y0 = 0; y0 < pic.height; y0 += band) {
        int h = std::min(band, pic.height - y0);
        xcb_get_image_cookie_t cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, int16_t(y0),
            uint16_t(pic.width), uint16_t(h), ~0u);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr);
        if (!reply)
            die("the screen could not be read");
        const uint8_t* data = xcb_get_image_data(reply);
        if (size_t(xcb_get_image_data_length(reply)) < size_t(pic.width) * h * 4) {
            std::free(reply);
            die("the screen's image is shorter than asked");
        }
        for (size_t i = 0, n = size_t(pic.width) * h; i < n; ++i) {
            uint8_t* d = &pic.rgba[(size_t(y0) * pic.width + i) * 4];
            d[0] = data[i * 4 + 2];
            d[1] = data[i * 4 + 1];
            d[2] = data[i * 4 + 0];
            d[3] = 0xff;
        }
        std::free(reply);
    }
    xcb_disconnect(c);
    return pic;
}

int to_int(const char* text)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end || v < -(1L << 30) || v > (1L << 30))
        die(std::string("not a number: ") + text);
    return int(v);
}

// WxH+X+Y (offsets may be negative, written +-N or -N), cut to the picture as ImageMagick
// does; a crop wholly outside gives ImageMagick's 1x1 transparent picture.
Picture crop(const Picture& src, const char* geometry)
{
    int w = 0, h = 0, x = 0, y = 0;
    char sx = 0, sy = 0;
    int used = 0;
    if (std::sscanf(geometry, "%dx%d%c%d%c%d%n", &w, &h, &sx, &x, &sy, &y, &used) != 6 || geometry[used] ||
        (sx != '+' && sx != '-') || (sy != '+' && sy != '-') || w <= 0 || h <= 0)
        die(std::string("not a crop geometry: ") + geometry);
    if (sx == '-')
        x = -x;
    if (sy == '-')
        y = -y;
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min<long>(long(x) + w, src.width), y1 = std::min<long>(long(y) + h, src.height);
    Picture out;
    if (x0 >= x1 || y0 >= y1) {
        out.width = out.height = 1;
        out.alpha = true;
        out.rgba.assign(4, 0);
        return out;
    }
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.alpha = src.alpha;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    for (int row = 0; row < out.height; ++row)
        std::memcpy(&out.rgba[size_t(row) * out.width * 4], src.at(x0, y0 + row), size_t(out.width) * 4);
    return out;
}

// Exits with 3 where ImageMagick's answer needs its own arithmetic (see the top).
void need_plain(const Picture& p, bool alpha_matters)
{
    if (p.deep || (alpha_matters && p.alpha))
        throw Failure{3, ""};
}

// One operation: its output line (without the line end) into `out`; the exit status returned.
int run(const std::vector<std::string>& args, std::string& out)
{
    const size_t argc = args.size();
    if (argc < 2)
        die("usage: qvshot grab|size|pixels|crop|ae|colors|serve ...");
    const std::string& op = args[0];
    const char* a1 = args[1].c_str();
    if (op == "grab" && argc == 2) {
        write_png(a1, grab_root());
    } else if (op == "size" && argc == 2) {
        Picture p = read_png(a1);
        out = std::to_string(p.width) + "x" + std::to_string(p.height);
    } else if (op == "pixels" && argc >= 2 && argc % 2 == 0) {
        Picture p = read_png(a1);
        need_plain(p, false);
        out = std::to_string(p.width) + " " + std::to_string(p.height);
        for (size_t i = 2; i + 1 < argc; i += 2) {
            int x = to_int(args[i].c_str()), y = to_int(args[i + 1].c_str());
            if (x < 0 || y < 0 || x >= p.width || y >= p.height)
                die("the point (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the picture");
            const uint8_t* px = p.at(x, y);
            char hex[10];
            if (p.alpha)
                std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", px[0], px[1], px[2], px[3]);
            else
                std::snprintf(hex, sizeof hex, "%02X%02X%02X", px[0], px[1], px[2]);
            out += " ";
            out += hex;
        }
    } else if (op == "crop" && argc == 4) {
        Picture p = read_png(a1);
        need_plain(p, false);
        write_png(args[3].c_str(), crop(p, args[2].c_str()));
    } else if (op == "ae" && argc == 3) {
        Picture a = read_png(a1), b = read_png(args[2].c_str());
        need_plain(a, true);
        need_plain(b, true);
        if (a.width != b.width || a.height != b.height)
            throw Failure{1, "image widths or heights differ"};
        long n = 0;
        for (size_t i = 0, count = size_t(a.width) * a.height; i < count; ++i)
            n += std::memcmp(&a.rgba[i * 4], &b.rgba[i * 4], 3) != 0;
        out = std::to_string(n);
    } else if (op == "colors" && argc == 2) {
        Picture p = read_png(a1);
        need_plain(p, true);
        std::unordered_set<uint32_t> seen;
        for (size_t i = 0, count = size_t(p.width) * p.height; i < count; ++i) {
            uint32_t v;
            std::memcpy(&v, &p.rgba[i * 4], 4);
            seen.insert(v);
        }
        out = std::to_string(seen.size());
    } else {
        die("usage: qvshot grab|size|pixels|crop|ae|colors|serve ...");
    }
    return 0;
}

// An operation's status, with its message on standard error.
int answer(const std::vector<std::string>& args, std::string& out)
{
    out.clear();
    try {
        return run(args, out);
    } catch (const Failure& f) {
        if (!f.text.empty())
            std::fprintf(stderr, "qvshot: %s\n", f.text.c_str());
        out.clear();
        return f.status;
    }
}

// Lines of tab-separated arguments until the input ends; each answered by one line.
int serve()
{
    serving = true;
    std::string line, out;
    while (std::getline(std::cin, line)) {
        std::vector<std::string> args;
        size_t start = 0;
        while (start < line.size()) {
            size_t tab = line.find('\t', start);
            if (tab == std::string::npos)
                tab = line.size();
            args.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        const int status = answer(args, out);
        std::fflush(stderr);
        std::printf("%d\t%s\n", status, out.c_str());
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "serve")
        return serve();
    std::string out;
    const int status = answer(args, out);
    if (!out.empty())
        std::printf("%s\n", out.c_str());
    return status;
}
