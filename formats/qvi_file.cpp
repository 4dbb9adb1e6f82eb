/*
 * Saves and loads a picture as a magic, two sections of tagged records and the layer and merged
 * image data inherited from the PSD classes. On loading, the header records fill the inherited PSD
 * header fields and check_header tests them; the resource records then go straight into the
 * picture, so the header must be read first. The layer index is held back until the layers exist.
 * On saving, the two sections take the place of the PSD header and image resources, and the calls
 * run in the order load_qvi reads.
 */
#include "formats/qvi_file.h"

#include "document/alpha_channel.h"
#include "document/picture.h"
#include "foundation/edition.h"
#include "foundation/stream.h"
#include "foundation/strings.h"
#include "platform/mmsystem.h"

#include <cstring>

namespace paint {

namespace {

// The literal is five bytes long with its terminator; reading and writing both use a count of 4,
// so the terminator never reaches the file.
constexpr char QVI_MAGIC[] = "QVI0";
constexpr int TAG_OPEN = '{';
constexpr int TAG_CLOSE = '}';
constexpr int TAG_INT = 'i';
constexpr int TAG_TEXT = 's';

} // namespace

// ---- Reading ------------------------------------------------------------------------------

QviLoader::QviLoader(TileMgr* pool, c_read_stream* in) : PsdLoader(pool, in) {}

QviLoader::~QviLoader() = default;

std::string QviLoader::read_record_text()
{
    return read_pascal_string();
}

void QviLoader::read_magic()
{
    char magic[4];
    read_bytes(magic, 4);
    if (std::memcmp(magic, QVI_MAGIC, 4) != 0)
        throw "error";
}

void QviLoader::read_qvi_header()
{
    if (read_u8() != TAG_OPEN)
        throw "load error";
    if (read_record_text() != "qvi_header")
        throw "load error";
    // Records may come in any order and a repeated key keeps its last value. The key is read
    // before the tag is tested, so a text record fails here without its value being read.
    for (;;) {
        const int tag = read_u8();
        if (tag == TAG_CLOSE)
            break;
        const std::string key = read_record_text();
        if (tag != TAG_INT)
            throw "error";
        // The value is consumed before the key is compared, so an unknown key is ignored and the
        // stream still stands at the next tag.
        const std::int32_t value = read_i32();
        if (key == "width")
            width = value;
        else if (key == "height")
            height = value;
        else if (key == "num_channel")
            channel_count = value;
        else if (key == "depth")
            depth = value;
        else if (key == "mode")
            color_mode = value;
    }
    // The same limits as a PSD header, against what follows in the file, before the picture
    // is made.
    check_header(file_size_ - position());
}

void QviLoader::read_qvi_resources()
{
    if (read_u8() != TAG_OPEN)
        return;
    if (read_record_text() != "qvi_resources")
        throw "load error";
    Pic* pic = picture();
    for (;;) {
        const int tag = read_u8();
        if (tag == TAG_CLOSE)
            break;
        const std::string key = read_record_text();
        // A text's value is read whatever its key is, which keeps the stream in step. Names are
        // appended in file order, the order in which the saver wrote the channels.
        if (tag == TAG_TEXT) {
            const std::string value = read_record_text();
            if (key == "alpha_name")
                unicode_alpha_names.push_back(value);
            continue;
        }
        // Without a known tag the size of the value is unknown, so the record cannot be skipped.
        if (tag != TAG_INT)
            throw "error";
        const std::int32_t value = read_i32();
        // Only remembered here: the layers are not read yet, and load_qvi selects the layer after
        // them.
        if (key == "active_layer_index")
            current_layer_index = value;
        else if (key == "xres_fix")
            pic->xres_fix = value;
        else if (key == "hres_unit")
            pic->hres_unit = value;
        else if (key == "width_unit")
            pic->width_unit = value;
        else if (key == "yres_fix")
            pic->yres_fix = value;
        else if (key == "vres_unit")
            pic->vres_unit = value;
        else if (key == "height_unit")
            pic->height_unit = value;
    }
}

Pic* load_qvi(TileMgr* pool, c_read_stream* in)
{
    // The later subtraction is unsigned, so the elapsed time stays right when the millisecond
    // counter wraps to 0 in between.
    const DWORD start = timeGetTime();
    QviLoader loader(pool, in);
    loader.read_magic();
    loader.read_qvi_header();
    loader.read_qvi_resources();
    // The magic and both sections are read outside this block, so their "load error" reaches the
    // caller unchanged.
    try {
        loader.read_layer_and_mask_section();
        loader.read_image_data();
    } catch (const char* e) {
        // A read past the end of the file inside the PSD sections is a damaged file like any
        // other, as it is in a PSD file.
        if (std::strcmp(e, "load error") == 0)
            throw "error";
        // Rethrows other texts as they are; exceptions that are not texts never enter this
        // handler.
        throw;
    }
    // Needs both the index from the resource section and the layers from the PSD section.
    loader.select_active_layer();
    debug_print_line("time:" + int_to_string(static_cast<int>(timeGetTime() - start)));
    return loader.take_picture();
}

// ---- Writing ------------------------------------------------------------------------------

QviSaver::c_qvi_section::c_qvi_section(QviSaver* saver, const std::string& name) : saver_(saver)
{
    saver_->write_u8(TAG_OPEN);
    saver_->write_record_text(name);
}

// Runs when the section variable leaves its scope, hence after the last record of the function
// that declared it. A destructor is noexcept by default, so an exception let out of here would end
// the program.
QviSaver::c_qvi_section::~c_qvi_section()
{
    try {
        saver_->write_u8(TAG_CLOSE);
    } catch (...) {
        // The stream itself failed; its own error is already on its way to the caller.
        debug_print_line("qvi: section not closed");
    }
}

QviSaver::QviSaver(Pic* picture, c_write_stream* out) : PsdSaver(picture, out) {}

QviSaver::~QviSaver() = default;

void QviSaver::write_record_text(const std::string& text)
{
    // The length byte and the number of bytes written come from the same n, so a reader stays in
    // step even with a shortened text. A text of 256 bytes gives n = 0 and is stored as a lone
    // zero byte.
    const std::size_t n = text.size() % 256;
    write_u8(static_cast<int>(n));
    if (n)
        out_->write(text.data(), static_cast<int>(n));
}

void QviSaver::write_magic()
{
    out_->write(QVI_MAGIC, 4);
}

void QviSaver::write_int_record(const std::string& key, int value)
{
    // Tag, key, value is the order both reading loops expect.
    write_u8(TAG_INT);
    write_record_text(key);
    write_i32(value);
}

void QviSaver::write_string_record(const std::string& key, const std::string& value)
{
    write_u8(TAG_TEXT);
    write_record_text(key);
    write_record_text(value);
}

void QviSaver::write_qvi_header()
{
    const int channels = COLOR_CHANNELS + picture_->alpha_channels.size();
    // Tested before the section object exists, so a refused picture gets neither the opening brace
    // nor the closing one.
    if (channels > PSD_MAX_CHANNELS)
        throw "error";
    c_qvi_section section(this, "qvi_header");
    write_int_record("num_channel", channels);
    write_int_record("height", picture_->height);
    write_int_record("width", picture_->width);
    write_int_record("depth", 8);
    write_int_record("mode", GRAY_EDITION ? 1 : 3);
}

void QviSaver::write_qvi_resources()
{
    c_qvi_section section(this, "qvi_resources");
    Layer* current = picture_->get_current_layer();
    // The index is the layer's place in the picture at the time of saving; -1 stands for a null
    // current layer.
    write_int_record("active_layer_index", current ? picture_->index_of_layer(current) : -1);
    write_int_record("xres_fix", picture_->xres_fix);
    write_int_record("hres_unit", picture_->hres_unit);
    write_int_record("width_unit", picture_->width_unit);
    write_int_record("yres_fix", picture_->yres_fix);
    write_int_record("vres_unit", picture_->vres_unit);
    write_int_record("height_unit", picture_->height_unit);
    // The records carry no channel number: a name belongs to its channel by position alone, so
    // this loop must keep the order of alpha_channels.
    for (int i = 0; i < picture_->alpha_channels.size(); ++i)
        write_string_record("alpha_name", picture_->alpha_channels.at(i)->name);
}

bool save_qvi(Pic* picture, c_write_stream* out)
{
    const DWORD start = timeGetTime();
    // Tested before the saver is made, so a null picture writes nothing.
    if (!picture)
        return false;
    QviSaver saver(picture, out);
    saver.write_magic();
    saver.write_qvi_header();
    saver.write_qvi_resources();
    // The layers with their pixels, masks, folders and every property, then the merged
    // image with the alpha channels, as a PSD file holds them.
    saver.write_layer_and_mask_section();
    saver.write_image_data();
    debug_print_line("save time:" + int_to_string(static_cast<int>(timeGetTime() - start)));
    return true;
}

bool save_qvi_picture(CPicture* picture, c_write_stream* out)
{
    // The cast gives null both for a null pointer and for another kind of picture.
    Pic* pic = dynamic_cast<Pic*>(picture);
    if (!pic)
        return false;
    return save_qvi(pic, out);
}

} // namespace paint
