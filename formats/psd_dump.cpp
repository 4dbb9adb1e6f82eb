/*
 * Runs the PSD reader over a file and prints what it gathered as text. The read calls follow the
 * file's own order, since each starts where the one before left the stream, and fields are printed
 * once the call that fills them has returned. A damaged file makes a read throw, which leaves the
 * function without returning the text gathered so far.
 */
#include "formats/psd_dump.h"

#include "formats/psd_file_reader.h"
#include "foundation/stream.h"

#include <cstdio>
#include <sstream>

namespace paint {

namespace {

class dump_reader : public PsdFileReader {
public:
    using PsdFileReader::PsdFileReader;
    std::vector<std::vector<std::pair<int, bool>>> planes;  // per layer: id, decoded

protected:
    // Runs after the planes of a layer are decoded and before read_layers frees them, so has_data
    // must be asked here.
    void channels_to_tiles(int, psd_layer_record& record) override
    {
        planes.emplace_back();
        for (auto& c : record.channels)
            planes.back().emplace_back(c.id, c.plane.has_data());
    }
};

std::string printable(const std::string& s)
{
    std::string out;
    for (char c : s) {
        // Without the cast a byte from 0x80 up could be negative, count as below 0x20 and be
        // escaped; this way UTF-8 text passes unchanged. A line feed becomes \x0a, which keeps an
        // item on its line.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string dump_psd_structure(const std::string& path)
{
    c_read_stream in(path);
    dump_reader r(&in);
    std::ostringstream o;
    r.read_header();
    o << "header channels=" << r.channel_count << " width=" << r.width << " height=" << r.height
      << " depth=" << r.depth << " mode=" << r.color_mode << "\n";
    r.read_color_mode_data();
    r.read_image_resources();
    for (int id : r.resource_ids)
        o << "resource " << id << "\n";
    if (r.has_resolution)
        o << "resolution " << r.xres_fix << " " << r.hres_unit << " " << r.width_unit << " "
          << r.yres_fix << " " << r.vres_unit << " " << r.height_unit << "\n";
    for (const auto& n : r.alpha_names)
        o << "alpha name '" << printable(n) << "'\n";
    o << "current layer " << r.current_layer_index << "\n";
    // Layer pixels are freed as this call goes along, but the record fields printed below stay in
    // r.layers.
    r.read_layer_and_mask_section();
    o << "layers " << r.layer_count() << "\n";
    for (std::size_t i = 0; i < r.layers.size(); ++i) {
        const psd_layer_record& l = r.layers[i];
        o << "layer " << i << " rect " << l.rect.top << " " << l.rect.left << " " << l.rect.bottom
          << " " << l.rect.right << " key '" << four_cc_text(l.stored_key) << "' opacity "
          << l.opacity << " clipping " << l.clipped << " visible " << l.visible << " preserve "
          << l.preserve_transparency << " name '" << printable(l.stored_name) << "'";
        o << " channels";
        for (const auto& c : l.channels)
            o << " " << c.id << ":" << c.length;
        if (l.has_mask)
            o << " mask " << l.mask.rect.top << " " << l.mask.rect.left << " " << l.mask.rect.bottom
              << " " << l.mask.rect.right << " default " << l.mask.default_color << " flags "
              << l.mask.flags;
        o << " blocks";
        for (std::uint32_t k : l.block_keys)
            o << " '" << printable(four_cc_text(k)) << "'";
        if (l.section_block_length)
            o << " lsct " << l.section_block_length << " " << l.section << " '"
              << printable(four_cc_text(l.section_blend_key)) << "'";
        if (l.has_unicode_name)
            o << " unicode '" << printable(l.unicode_name) << "'";
        o << "\n";
    }
    // Prints nothing itself, but a broken merged image throws here if it is read, so the end line
    // is reached only when this step passed.
    r.read_image_data();
    o << "end\n";
    return o.str();
}

} // namespace paint
