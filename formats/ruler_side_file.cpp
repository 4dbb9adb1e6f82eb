/*
 * Keeps a picture's rulers in a side file in a "qvdata" folder next to the image. The file is a
 * magic, a version and tagged blocks, ended by an empty tag; blocks with an unknown tag are
 * skipped by their length. String lengths are little-endian, while the version, block lengths and
 * counts are big-endian. save_side_file and load_side_file turn any exception into a message,
 * whereas the stream functions below them let it pass.
 */
#include "formats/ruler_side_file.h"

#include "document/picture.h"
#include "foundation/files.h"
#include "foundation/ruler_set.h"
#include "foundation/stream.h"
#include "platform/debug_output.h"
#include "platform/mmsystem.h"
#include "seams/app/show_message.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace paint {

namespace {

constexpr char QVEX_MAGIC[4] = {'q', 'v', 'e', 'x'};
constexpr std::uint32_t QVEX_VERSION = 1;
const char* const RULER_TAG = "ruler";
const char* const SAVE_ERROR_TEXT = "追加データ保存エラー";
const char* const LOAD_ERROR_TEXT = "追加データ読み込みエラー";

// A stored string's bytes: its 4-byte length and the text.
std::uint32_t stored_size(const std::string& s)
{
    // Must agree with what stream_write_string puts out, since write_rulers adds up the block
    // length from it: "ab" counts as 6.
    return 4 + static_cast<std::uint32_t>(s.size());
}

// ---- Reading: every length is checked against the bytes the file still holds before
// anything is allocated or skipped.

std::uint32_t read_u32_be(c_read_stream& in)
{
    unsigned char b[4];
    in.read(b, 4);
    // Most significant byte first: 00 00 01 00 gives 256.
    return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
           static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

// A length that the rest of the file can hold, else "load error".
std::uint32_t checked_length(c_read_stream& in, std::int64_t length, std::int64_t unit = 1)
{
    // The product is formed in 64 bits, so even the largest 32-bit count times 12 does not
    // overflow. With unit 12, a count of 10 needs 120 bytes left.
    if (length < 0 || length * unit > in.remaining())
        throw "load error";
    return static_cast<std::uint32_t>(length);
}

std::string read_string(c_read_stream& in)
{
    unsigned char b[4];
    in.read(b, 4);
    // Least significant byte first, unlike read_u32_be. The result is signed, so a length with its
    // top bit set turns negative and checked_length refuses it.
    const std::int32_t n = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                                     static_cast<std::uint32_t>(b[2]) << 16 |
                                                     static_cast<std::uint32_t>(b[3]) << 24);
    std::string s(checked_length(in, n), '\0');
    if (!s.empty())
        in.read(&s[0], static_cast<int>(s.size()));
    return s;
}

using ruler_list = std::vector<std::unique_ptr<RulerData>>;

void read_rulers(c_read_stream& in, ruler_list& rulers)
{
    checked_length(in, read_u32_be(in)); // the block's length: not needed
    // Each ruler takes at least its three string lengths.
    const std::uint32_t count = checked_length(in, read_u32_be(in), 12);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Owned from the start, so a string that fails to read frees the half-filled ruler.
        std::unique_ptr<RulerData> ruler(new RulerData);
        ruler->name = read_string(in);
        ruler->value = read_string(in);
        // The third string is read and dropped to reach the next ruler; write_rulers stores an
        // empty one there.
        read_string(in);
        rulers.push_back(std::move(ruler));
    }
}

void skip_block(c_read_stream& in)
{
    in.skip(static_cast<int>(checked_length(in, read_u32_be(in))));
}

// ---- Writing.

void write_u32_be(c_write_stream& out, std::uint32_t v)
{
    // The counterpart of read_u32_be; each cast keeps the low eight bits of the shifted value.
    const unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    out.write(b, 4);
}

void write_rulers(c_write_stream& out, const RulerSet& set)
{
    // Starts at 4 for the count field and excludes the length field itself. One ruler with name
    // "ab" and value "xyz" gives 4 + 6 + 7 + 4 = 21, the last 4 being the length of the empty
    // third string.
    std::uint32_t body = 4;
    for (int i = 0; i < set.count(); ++i)
        body += stored_size(set.get_ruler(i)->name) + stored_size(set.get_ruler(i)->value) + 4;
    stream_write_string(out, RULER_TAG);
    write_u32_be(out, body);
    write_u32_be(out, static_cast<std::uint32_t>(set.count()));
    for (int i = 0; i < set.count(); ++i) {
        stream_write_string(out, set.get_ruler(i)->name);
        stream_write_string(out, set.get_ruler(i)->value);
        stream_write_string(out, std::string());
    }
}

} // namespace

// ---- Paths ----------------------------------------------------------------------------------------

std::string side_folder_path(const std::string& image_path)
{
    std::string folder = directory_part(image_path);
    // Adds the separator just when the directory part lacks one, so both forms give the same
    // folder.
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder + "qvdata\\";
}

std::string side_file_path(const std::string& image_path)
{
    // The suffix is appended to the whole file name part: "a.png" becomes "a.pngex".
    return side_folder_path(image_path) + file_name_part(image_path) + "ex";
}

bool side_file_wanted(CPicture* picture, const std::string& image_path)
{
    Pic* pic = dynamic_cast<Pic*>(picture);
    if (!pic)
        return false;
    // An existing side file is rewritten even when the picture has no rulers left; otherwise
    // deleted rulers would come back at the next load.
    if (file_exists(side_file_path(image_path)))
        return true;
    return pic->rulers.count() > 0;
}

// ---- Saving ---------------------------------------------------------------------------------------

bool save_qvex(Pic* picture, c_write_stream* out)
{
    const DWORD start = timeGetTime();
    if (!picture || !out)
        return false;
    out->write(QVEX_MAGIC, 4);
    write_u32_be(*out, QVEX_VERSION);
    write_rulers(*out, picture->rulers);
    // The empty tag at which the loop in load_qvex stops.
    stream_write_string(*out, std::string());
    OutputDebugStringA(("save time ex:" + std::to_string(timeGetTime() - start)).c_str());
    return true;
}

bool save_qvex_picture(CPicture* picture, c_write_stream* out)
{
    return save_qvex(dynamic_cast<Pic*>(picture), out);
}

void save_side_file(CPicture* picture, const std::string& image_path)
{
    try {
        if (!side_file_wanted(picture, image_path))
            return;
        const std::string folder = side_folder_path(image_path);
        // The folder has to exist before the writer opens its file in it.
        if (!is_directory(folder))
            create_directory(folder);
        c_write_stream_temp writer(side_file_path(image_path), false, std::string());
        // The result can be ignored for the picture's type, because side_file_wanted has already
        // turned away anything but a Pic.
        save_qvex_picture(picture, writer.stream());
        // Reached only when nothing above threw, so a partly written file is not committed.
        writer.commit();
    } catch (...) {
        show_message(SAVE_ERROR_TEXT, 0);
    }
}

// ---- Loading --------------------------------------------------------------------------------------

void load_qvex(Pic* picture, c_read_stream* in)
{
    if (!picture || !in)
        return;
    char magic[4];
    in->read(magic, 4);
    if (std::memcmp(magic, QVEX_MAGIC, 4) != 0)
        throw "load error";
    // A file with a higher version is passed over quietly: no ruler is added and no message
    // appears.
    if (read_u32_be(*in) > QVEX_VERSION)
        return;
    // Rulers gather here first, so a file that fails half way leaves the picture's own set
    // untouched.
    ruler_list rulers;
    for (;;) {
        const std::string tag = read_string(*in);
        if (tag.empty())
            break;
        if (tag == RULER_TAG)
            read_rulers(*in, rulers);
        else
            skip_block(*in);
    }
    // From release on, the pointer is no longer freed by the list; the picture's set receives it.
    for (auto& ruler : rulers)
        picture->rulers.push(ruler.release());
}

void load_side_file(CPicture* picture, const std::string& image_path)
{
    Pic* pic = dynamic_cast<Pic*>(picture);
    if (!pic)
        return;
    try {
        const std::string path = side_file_path(image_path);
        // An image without a side file is an ordinary case and shows no message.
        if (!file_exists(path))
            return;
        c_read_stream in(path);
        load_qvex(pic, &in);
    } catch (...) {
        show_message(LOAD_ERROR_TEXT, 0);
    }
}

} // namespace paint
