// Layer names in a PSD file: one-bit and eight-bit layers carry their kind and colour in a tag
// inside the name ("ink[1bit][#255,0,0]"), and a stored name holds at most 255 bytes.
#pragma once

#include <string>

namespace paint {

struct psd_layer_record;

// Splits the name tags off a layer name and fills the record's kind, colour and name:
// - kind 1 when the name holds "[1bit]", else kind 2 when it holds "[8bit]", else 0;
// - the colour from the "[#r,g,b" right after the kind tag, else from the first "[#" (three
//   runs of digits, each taken modulo 256, separated by any ',' and ' '); a tag without all
//   three numbers is no colour tag;
// - the name up to the kind tag, or the whole name without one.
void apply_psd_name_tags(psd_layer_record& record, const std::string& text);
// The layer name with the kind tag the writer appends for one-bit (kind 1) and eight-bit
// (kind 2) layers, unless the name already holds that tag (the 'luni' block's text).
std::string psd_full_tagged_name(const std::string& name, int kind, const unsigned char color[3]);
// The same cut to 255 bytes with the tag kept whole (the Pascal name).
std::string psd_tagged_name(const std::string& name, int kind, const unsigned char color[3]);
// The longest prefix of at most 255 bytes that ends on a character boundary (UTF-8).
std::string psd_cut_name(const std::string& name);

} // namespace paint
