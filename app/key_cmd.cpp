/*
 * Converts one key-binding record between memory and the bytes of the key file, and holds two
 * small lookups: which table the held modifiers select, and whether a command id is a tool key
 * command. The bytes carry no field names, so the reader and the writer must walk the fields in
 * the same order. The caller stores the version number and loops over the tables; the functions
 * here see one record at a time.
 */
#include "app/key_cmd.h"

#include "foundation/stream.h"
#include "seams/app/command_ids.h"

namespace paint {

namespace {

unsigned char read_flag(c_stream& s)
{
    return stream_read_bool(s) ? 1 : 0;
}

// A stored length is checked against what the file still holds before anything is allocated:
// a damaged file must fail the load, not ask for gigabytes.
std::string read_text(c_stream& s)
{
    const int length = stream_read_int(s);
    if (length < 0)
        throw "load error";
    // An empty text returns here, so the read below has a first byte to point at.
    if (length == 0)
        return std::string();
    s.ensure_available(length);
    std::string text(static_cast<std::size_t>(length), '\0');
    s.read(&text[0], length);
    return text;
}

void read_rgb(c_stream& s, Rgb& c)
{
    c.r = stream_read_uchar(s);
    c.g = stream_read_uchar(s);
    c.b = stream_read_uchar(s);
}

void write_rgb(c_stream& s, const Rgb& c)
{
    stream_write_uchar(s, c.r);
    stream_write_uchar(s, c.g);
    stream_write_uchar(s, c.b);
}

} // namespace

int key_table_for(const c_key_state& held)
{
    if (held.ctrl)
        return 1;
    if (held.shift)
        return 2;
    if (held.alt)
        return 4;
    return 0;
}

void read_key_cmd(int version, c_stream& s, c_key_cmd2& r)
{
    unsigned char* flags[] = {&r.enabled,  &r.temporary,        &r.reserved2, &r.reserved3, &r.set_tool,
                              &r.set_color, &r.set_second_color, &r.set_brush, &r.set_layer, &r.reserved9};
    for (unsigned char* f : flags)
        *f = read_flag(s);
    for (double& v : r.reserved_values)
        v = stream_read_double(s);
    for (unsigned char& f : r.reserved_flags)
        f = read_flag(s);
    for (double& v : r.reserved_values2)
        v = stream_read_double(s);
    r.tool = stream_read_int(s);
    read_rgb(s, r.color);
    read_rgb(s, r.second_color);
    r.brush_text = read_text(s);
    // The layer name precedes the reserved texts in the file, although the class declares it after
    // them.
    r.layer_name = read_text(s);
    r.reserved_text1 = read_text(s);
    r.reserved_text2 = read_text(s);
    r.reserved_int1 = stream_read_int(s);
    r.reserved_int2 = stream_read_int(s);
    // A version 1 record ends before this byte, so transparent keeps the value it had, 0 in a new
    // record.
    if (version > 1)
        r.transparent = read_flag(s);
}

void write_key_cmd(int version, c_stream& s, const c_key_cmd2& r)
{
    const unsigned char flags[] = {r.enabled,   r.temporary,        r.reserved2, r.reserved3, r.set_tool,
                                   r.set_color, r.set_second_color, r.set_brush, r.set_layer, r.reserved9};
    // A nonzero flag is stored as 1, so a 5 in memory comes back as 1.
    for (unsigned char f : flags)
        stream_write_uchar(s, f ? 1 : 0);
    for (double v : r.reserved_values)
        stream_write_double(s, v);
    for (unsigned char f : r.reserved_flags)
        stream_write_uchar(s, f ? 1 : 0);
    for (double v : r.reserved_values2)
        stream_write_double(s, v);
    stream_write_int(s, r.tool);
    write_rgb(s, r.color);
    write_rgb(s, r.second_color);
    stream_write_string(s, r.brush_text);
    stream_write_string(s, r.layer_name);
    stream_write_string(s, r.reserved_text1);
    stream_write_string(s, r.reserved_text2);
    stream_write_int(s, r.reserved_int1);
    stream_write_int(s, r.reserved_int2);
    if (version > 1)
        stream_write_uchar(s, r.transparent ? 1 : 0);
}

bool is_tool_key_command(int id)
{
    return id >= CMD_BRUSH_TOOL && id <= CMD_TOOL_KEYS_LAST;
}

} // namespace paint
