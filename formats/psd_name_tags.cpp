#include "formats/psd_name_tags.h"

#include "formats/psd_file.h"
#include "foundation/strings.h"

#include <cstring>

namespace paint {

namespace {

bool contains_at(const std::string& text, std::size_t pos, const char* what)
{
    return text.compare(pos, std::strlen(what), what) == 0;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A run of decimal digits from pos, as its value modulo 256; false when the run is empty.
bool read_digit_run(const std::string& text, std::size_t& pos, unsigned char& value)
{
    std::size_t start = pos;
    unsigned v = 0;
    while (pos < text.size() && is_digit(text[pos])) {
        v = (v * 10 + static_cast<unsigned>(text[pos] - '0')) & 0xFF;
        ++pos;
    }
    value = static_cast<unsigned char>(v);
    return pos > start;
}

void skip_separators(const std::string& text, std::size_t& pos)
{
    while (pos < text.size() && (text[pos] == ',' || text[pos] == ' '))
        ++pos;
}

} // namespace

void apply_psd_name_tags(psd_layer_record& record, const std::string& n)
{
    std::size_t bit1 = n.find("[1bit]");
    std::size_t bit8 = n.find("[8bit]");
    std::size_t tag = std::string::npos;
    if (bit1 != std::string::npos) {
        record.kind = 1;
        tag = bit1;
    } else if (bit8 != std::string::npos) {
        record.kind = 2;
        tag = bit8;
    } else {
        record.kind = 0;
    }

    // The colour: the writer puts it right after the kind tag; otherwise the first "[#".  A
    // tag whose three numbers are not all there is not a colour tag: it is left alone.
    std::size_t hash = std::string::npos;
    if (tag != std::string::npos && contains_at(n, tag + 6, "[#"))
        hash = tag + 6;
    else
        hash = n.find("[#");
    record.has_color = false;
    if (hash != std::string::npos) {
        std::size_t pos = hash + 2;
        unsigned char rgb[3];
        bool ok = read_digit_run(n, pos, rgb[0]);
        if (ok) {
            skip_separators(n, pos);
            ok = read_digit_run(n, pos, rgb[1]);
        }
        if (ok) {
            skip_separators(n, pos);
            ok = read_digit_run(n, pos, rgb[2]);
        }
        if (ok) {
            std::memcpy(record.color, rgb, 3);
            record.has_color = true;
        }
    }
    record.name = tag != std::string::npos ? n.substr(0, tag) : n;
}

std::string psd_cut_name(const std::string& name)
{
    if (name.size() <= 255)
        return name;
    std::size_t n = 255;
    // name[n] is the first byte left out: while it continues a character, the character
    // started inside the kept part, so leave it out whole.
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    return name.substr(0, n);
}

namespace {

const char* kind_tag(int kind)
{
    return kind == 1 ? "[1bit]" : kind == 2 ? "[8bit]" : nullptr;
}

std::string tag_suffix(const char* tag, const unsigned char color[3])
{
    return std::string(tag) + "[#" + int_to_string(color[0]) + "," + int_to_string(color[1]) + ","
           + int_to_string(color[2]) + "]";
}

} // namespace

std::string psd_full_tagged_name(const std::string& name, int kind, const unsigned char color[3])
{
    const char* tag = kind_tag(kind);
    if (!tag || name.find(tag) != std::string::npos)
        return name;
    return name + tag_suffix(tag, color);
}

std::string psd_tagged_name(const std::string& name, int kind, const unsigned char color[3])
{
    const char* tag = kind_tag(kind);
    if (!tag || name.find(tag) != std::string::npos)
        return psd_cut_name(name);
    const std::string suffix = tag_suffix(tag, color);
    std::string base = name;
    const std::size_t limit = 255 - suffix.size();
    if (base.size() > limit) {
        // Keep the tag whole: it carries the layer's kind and colour.
        std::size_t n = limit;
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
        base = name.substr(0, n);
    }
    return base + suffix;
}

} // namespace paint
