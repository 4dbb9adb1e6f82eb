/*
 * Reads and writes little-endian frames: a length counting everything after itself, a code, then a
 * payload laid out as the code's table row says. parse_request looks at the front of a buffer and
 * gives a request, an error, or an untouched result while the frame is incomplete. The writers
 * build strings in wire order, starting with put_length, which needs the payload size beforehand.
 */
#include "scripting/remote_protocol.h"

#include <cstring>

namespace paint {
namespace remote {

// Both parse_request and layout_size choose their layout from this table, so a new code needs a
// row here, and a new layout needs a case in both switches.
const request_code REQUEST_CODES[6] = {
    {CODE_COMMAND, payload_layout::int32, "command"},
    {CODE_VIEW, payload_layout::int32, "view state"},
    {CODE_OPEN, payload_layout::counted_bytes, "open file"},
    {CODE_COLOR, payload_layout::rgb, "set colour"},
    {CODE_ECHO, payload_layout::rest_of_frame, "echo"},
    {CODE_FILLER, payload_layout::int32, "filler"},
};

const request_code* find_request_code(int32_t code)
{
    for (const request_code& row : REQUEST_CODES)
        if (row.code == code)
            return &row;
    return nullptr;
}

int32_t get_int32(const unsigned char* p)
{
    // Each byte is widened to unsigned before shifting, so a high top byte cannot overflow a
    // signed int, and the host's byte order and alignment do not matter. Bytes 00 80 00 00 give
    // 32768.
    const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    int32_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

namespace {

parse_result protocol_error(const char* reason)
{
    // Starts from a fresh result, so no half-read fields of a bad frame reach the caller.
    parse_result r;
    r.status = parse_status::protocol_error;
    r.reason = reason;
    return r;
}

const char* const BEYOND_FRAME = "payload beyond its frame";

} // namespace

parse_result parse_request(const unsigned char* data, std::size_t size)
{
    parse_result r;
    if (size < 4)
        return r;
    const int32_t length = get_int32(data);
    // The length is checked before the rest of the frame is awaited, so a bad one is refused at
    // once. The lower bound also keeps the subtraction for room from wrapping.
    if (length < MIN_FRAME_LENGTH)
        return protocol_error("length below 4");
    if (length > MAX_FRAME_LENGTH)
        return protocol_error("frame longer than 1 MiB");
    // The length leaves out its own 4 bytes: a length of 8 means a frame of 12.
    const std::size_t frame = 4 + static_cast<std::size_t>(length);
    if (size < frame)
        return r;

    request& q = r.req;
    q.length = length;
    q.code = get_int32(data + 4);
    const request_code* row = find_request_code(q.code);
    if (!row)
        return protocol_error("unknown code");
    // The payload bytes the frame holds after its code.
    const std::size_t room = static_cast<std::size_t>(length) - 4;
    const unsigned char* payload = data + FRAME_HEAD;
    switch (row->layout) {
    case payload_layout::int32:
        if (room < 4)
            return protocol_error(BEYOND_FRAME);
        q.number = get_int32(payload);
        break;
    case payload_layout::counted_bytes:
        if (room < 4)
            return protocol_error(BEYOND_FRAME);
        q.number = get_int32(payload);
        if (q.number < 0)
            return protocol_error("negative string length");
        // Subtracting from room, already known to be at least 4, avoids adding to an unchecked
        // count. With length 13, room is 9 and the string may have up to 5 bytes.
        if (static_cast<std::size_t>(q.number) > room - 4)
            return protocol_error(BEYOND_FRAME);
        q.path.assign(reinterpret_cast<const char*>(payload + 4), static_cast<std::size_t>(q.number));
        break;
    case payload_layout::rgb:
        if (room < 3)
            return protocol_error(BEYOND_FRAME);
        q.rgb[0] = payload[0];
        q.rgb[1] = payload[1];
        q.rgb[2] = payload[2];
        break;
    case payload_layout::rest_of_frame:
        // The payload is not copied; q.length is enough for layout_size to count it.
        break;
    }
    if (q.code == CODE_VIEW && q.number != VIEW_STATE)
        return protocol_error("unknown view sub-code");
    if (q.code == CODE_FILLER && (q.number < 0 || q.number > MAX_FILLER))
        return protocol_error("filler count out of range");
    r.status = parse_status::request;
    // Follows the code's layout, not the announced length: a command with length 20 still counts
    // as 12 bytes.
    r.consumed = layout_size(q);
    return r;
}

std::size_t layout_size(const request& req)
{
    // Zero stands for a request without a valid size: an unknown code, a negative count or too
    // short a length. An open request with a 5-byte path gives 8 + 4 + 5 = 17.
    const request_code* row = find_request_code(req.code);
    if (!row)
        return 0;
    switch (row->layout) {
    case payload_layout::int32:
        return FRAME_HEAD + 4;
    case payload_layout::counted_bytes:
        return req.number < 0 ? 0 : FRAME_HEAD + 4 + static_cast<std::size_t>(req.number);
    case payload_layout::rgb:
        return FRAME_HEAD + 3;
    case payload_layout::rest_of_frame:
        return req.length < MIN_FRAME_LENGTH ? 0 : 4 + static_cast<std::size_t>(req.length);
    }
    return 0;
}

// ---- Writing ----------------------------------------------------------------------------------

void put_int32(std::string& out, int32_t value)
{
    uint32_t v;
    std::memcpy(&v, &value, sizeof v);
    // Low byte first on every host: 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put_double(std::string& out, double value)
{
    uint64_t v;
    // Copies the bit pattern, so the value crosses without rounding.
    std::memcpy(&v, &value, sizeof v);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put_flag(std::string& out, int value)
{
    out.push_back(value != 0 ? 1 : 0);
}

void put_length(std::string& out, std::size_t payload_size)
{
    // The added 4 is the code, which callers must leave out of payload_size; three colour bytes
    // announce 7.
    put_int32(out, static_cast<int32_t>(payload_size + 4));
}

namespace {

// The fields of the record in wire order; the size and the writer both walk this list, so the
// announced length always matches what is written.
template <class Visit>
void each_view_field(const ViewState& s, Visit&& visit)
{
    visit(s.x);
    visit(s.y);
    visit(s.scale);
    visit(s.angle);
    visit(s.flip_h);
    visit(s.flip_v);
    visit(s.valid);
}

// The overloads pick the size by field type. An int field would match both equally and fail to
// compile, so a new type needs an overload here and in field_writer.
struct field_size {
    std::size_t total = 0;
    void operator()(double) { total += 8; }
    void operator()(uint8_t) { total += 1; }
};

struct field_writer {
    std::string& out;
    void operator()(double v) { put_double(out, v); }
    void operator()(uint8_t v) { put_flag(out, v); }
};

} // namespace

std::size_t view_state_size(const ViewState& state)
{
    field_size size;
    // Passed as an lvalue, so the visits add to this very object rather than a copy.
    each_view_field(state, size);
    return size.total;
}

std::string view_state_reply(const ViewState& state)
{
    std::string out;
    // The extra 4 is the sub-code, which belongs to the payload.
    put_length(out, 4 + view_state_size(state));
    put_int32(out, CODE_VIEW);
    put_int32(out, VIEW_STATE);
    each_view_field(state, field_writer{out});
    return out;
}

std::string echo_reply()
{
    std::string out;
    // The reply carries no payload back, so it is 8 bytes long.
    put_length(out, 0);
    put_int32(out, CODE_ECHO);
    return out;
}

std::string filler_head(int32_t n)
{
    std::string out;
    // Announces n bytes but writes none of them; the caller must send exactly n after this head,
    // and n must not be negative.
    put_length(out, static_cast<std::size_t>(n));
    put_int32(out, CODE_FILLER);
    return out;
}

// ---- Requests as a client writes them -------------------------------------------------------

namespace {
std::string int_request(int32_t code, int32_t value)
{
    std::string out;
    put_length(out, 4);
    put_int32(out, code);
    put_int32(out, value);
    return out;
}
} // namespace

std::string command_request(int32_t n)
{
    return int_request(CODE_COMMAND, n);
}

std::string view_request(int32_t sub_code)
{
    // The sub-code is written unchecked; parse_request refuses any but VIEW_STATE.
    return int_request(CODE_VIEW, sub_code);
}

std::string open_request(const std::string& path)
{
    std::string out;
    // The 4 covers the count before the path, which is sent without a terminator.
    put_length(out, 4 + path.size());
    put_int32(out, CODE_OPEN);
    put_int32(out, static_cast<int32_t>(path.size()));
    out += path;
    return out;
}

std::string color_request(uint8_t red, uint8_t green, uint8_t blue)
{
    std::string out;
    put_length(out, 3);
    put_int32(out, CODE_COLOR);
    out.push_back(static_cast<char>(red));
    out.push_back(static_cast<char>(green));
    out.push_back(static_cast<char>(blue));
    return out;
}

std::string echo_request(const std::string& payload)
{
    std::string out;
    // No count precedes the payload; the frame length alone marks its end.
    put_length(out, payload.size());
    put_int32(out, CODE_ECHO);
    out += payload;
    return out;
}

std::string filler_request(int32_t n)
{
    return int_request(CODE_FILLER, n);
}

} // namespace remote
} // namespace paint
