// The native layered format ".qvi": the magic "QVI0", a short section of tagged records for
// the picture's size, channels and colour mode, one for its current layer, resolution and
// alpha channel names, then the PSD layer and mask information and the merged image exactly
// as a PSD file holds them (psd_reader.h, psd_writer.h).
//
// Records: '{' opens a section (a length byte and the name follow), '}' closes it, 'i' is an
// integer (the key as a length byte and bytes, then a big-endian signed 32-bit value), 's' is a
// text (the key, then the value, each as a length byte and bytes).  A length byte holds the
// length modulo 256 and that many bytes follow: a 300-byte text is written as its first 44.
//
// The header's values pass the PSD reader's header checks before the picture is made, so a
// damaged header costs no more than a damaged PSD header.  Failures: a wrong magic, or a text
// record in the header, "error"; a first section other than "qvi_header", or a second one
// other than "qvi_resources", "load error"; the PSD sections fail as a PSD file does.
#pragma once

#include "formats/psd_reader.h"
#include "formats/psd_writer.h"

#include <string>

class c_read_stream;
class c_write_stream;

namespace paint {

class CPicture;
class Pic;
class TileMgr;

class QviLoader : public PsdLoader {
public:
    QviLoader(TileMgr* pool, c_read_stream* in);
    ~QviLoader() override;

    // "QVI0", else "error".
    void read_magic();
    // '{' "qvi_header" (else "load error") and its integer records up to '}'; then the header
    // is checked and the picture made.
    void read_qvi_header();
    // One byte: when it is '{', the section "qvi_resources" (another name: "load error") with
    // the current layer, the resolution and the alpha channel names.  Any other byte is
    // consumed and the file has no resource section.
    void read_qvi_resources();

private:
    std::string read_record_text();
};

class QviSaver : public PsdSaver {
public:
    // Writes '{' and the name when made and '}' when it goes, also when an exception passes.
    class c_qvi_section {
    public:
        c_qvi_section(QviSaver* saver, const std::string& name);
        ~c_qvi_section();
        c_qvi_section(const c_qvi_section&) = delete;
        c_qvi_section& operator=(const c_qvi_section&) = delete;

    private:
        QviSaver* saver_;
    };

    QviSaver(Pic* picture, c_write_stream* out);
    ~QviSaver() override;

    void write_magic();
    void write_int_record(const std::string& key, int value);
    void write_string_record(const std::string& key, const std::string& value);
    // "num_channel" (colour channels and alpha channels), "height", "width", "depth" 8 and
    // "mode" (3 RGB, 1 grayscale).  Throws "error" before writing when the alpha channels do
    // not fit in a file.
    void write_qvi_header();
    // "active_layer_index" (0 = bottom, -1 without a current layer), the six resolution
    // fields, then one "alpha_name" text for each alpha channel in order.
    void write_qvi_resources();

private:
    void write_record_text(const std::string& text);
};

// Writes the picture; false for a null picture.  Any failure throws.
bool save_qvi(Pic* picture, c_write_stream* out);
// False when the picture is not a Pic, else save_qvi.
bool save_qvi_picture(CPicture* picture, c_write_stream* out);
// Reads the stream into a new picture that the caller owns.  Any failure throws the reader's
// text ("error", "load error", "nop") or qv_bad_alloc, and leaves no picture behind.
Pic* load_qvi(TileMgr* pool, c_read_stream* in);

} // namespace paint
