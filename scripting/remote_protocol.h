// The remote-control port's wire protocol, without sockets: framing, the request layouts and
// the reply encoders, as pure functions over bytes (the server and the fuzz test share them).
//
// A frame, in both directions, is a length, a code and a payload.  Every integer is a 32-bit
// two's-complement little-endian value, every double an IEEE 754 binary64 value in
// little-endian byte order, a flag one byte (1 or 0).  The length counts the bytes after the
// length field: 4 for the code plus the payload.
//
// A request is read by its code's own layout.  The length decides only when a frame is
// complete: a frame announcing more bytes than its layout reads leaves the surplus in the
// stream, where it is read as the start of the next request.  A layout that does not fit
// within its announced frame is a protocol error, and so is every length outside 4..1 MiB
// (as soon as the length is read, before any payload is waited for).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace paint {

// The record answered to a view-state request, in wire order.
struct ViewState {
    double x = 0.0;
    double y = 0.0;
    double scale = 1.0;
    double angle = 0.0;
    uint8_t flip_h = 0;
    uint8_t flip_v = 0;
    uint8_t valid = 1;
};

namespace remote {

// The request codes.
constexpr int32_t CODE_COMMAND = 10;    // int32 n: command 0x8000 + n
constexpr int32_t CODE_VIEW = 20;       // int32 sub-code, only VIEW_STATE
constexpr int32_t CODE_OPEN = 100;      // int32 n, then n bytes of path
constexpr int32_t CODE_COLOR = 1000;    // 3 bytes red, green, blue
constexpr int32_t CODE_ECHO = 10101;    // length - 4 bytes of anything; answered by an empty frame
constexpr int32_t CODE_FILLER = 10102;  // int32 n; answered by n zero bytes
constexpr int32_t VIEW_STATE = 11;

// The bounds.  A frame's length at most MAX_FRAME_LENGTH; a filler of at most MAX_FILLER bytes.
constexpr int32_t MIN_FRAME_LENGTH = 4;
constexpr int32_t MAX_FRAME_LENGTH = 1 << 20;
constexpr int32_t MAX_FILLER = 16 << 20;
// The bytes before the payload: length and code.
constexpr std::size_t FRAME_HEAD = 8;

// How a code's payload is laid out.
enum class payload_layout {
    int32,         // one int32
    counted_bytes, // an int32 count n >= 0, then n bytes
    rgb,           // three bytes
    rest_of_frame, // every byte the length announces
};

struct request_code {
    int32_t code;
    payload_layout layout;
    const char* name;
};

// Every known code, one row each.
extern const request_code REQUEST_CODES[6];
// The row of a code; null for an unknown code.
const request_code* find_request_code(int32_t code);

// One request as its layout read it.
struct request {
    int32_t code = 0;
    // The announced length of its frame.
    int32_t length = 0;
    // CODE_COMMAND: n; CODE_VIEW: the sub-code; CODE_OPEN: the path's length; CODE_FILLER: n.
    int32_t number = 0;
    // CODE_OPEN: the path's bytes, exactly `number` of them.
    std::string path;
    // CODE_COLOR: red, green, blue.
    uint8_t rgb[3] = {0, 0, 0};
};

enum class parse_status {
    need_more,      // the buffer holds no complete request yet
    request,        // a request, taken from the first `consumed` bytes
    protocol_error, // the stream is broken; `reason` says why
};

struct parse_result {
    parse_status status = parse_status::need_more;
    std::size_t consumed = 0;
    request req;
    const char* reason = nullptr;
};

// Reads the request at the front of the buffer.  Reads no byte at or past data + size, never
// consumes more than size bytes, and answers the same for any buffer that begins with the same
// complete frame (so a stream handled as it arrives gives the same requests as the whole).
parse_result parse_request(const unsigned char* data, std::size_t size);

// The bytes a request takes by its layout: FRAME_HEAD plus the payload read (0 for an unknown
// code or a negative count).  A parsed request consumed exactly this.
std::size_t layout_size(const request& req);

// ---- Writing ----------------------------------------------------------------------------------

void put_int32(std::string& out, int32_t value);
void put_double(std::string& out, double value);
// 1 when the value is non-zero, else 0.
void put_flag(std::string& out, int value);
// The length field of a frame whose payload after the code is `payload_size` bytes: that plus
// the 4 bytes of the code.
void put_length(std::string& out, std::size_t payload_size);

// The bytes of the view-state record's fields (35).
std::size_t view_state_size(const ViewState& state);
// The whole reply to a view-state request: length 43, code 20, sub-code 11, the record.
std::string view_state_reply(const ViewState& state);
// The reply to CODE_ECHO: length 4 and the code.
std::string echo_reply();
// The head of the reply to CODE_FILLER: length n + 4 and the code; the n zero bytes follow.
std::string filler_head(int32_t n);

// ---- Requests as a client writes them (tests and tools) -------------------------------------

std::string command_request(int32_t n);
std::string view_request(int32_t sub_code);
std::string open_request(const std::string& path);
std::string color_request(uint8_t red, uint8_t green, uint8_t blue);
std::string echo_request(const std::string& payload);
std::string filler_request(int32_t n);

// A little-endian int32 read from four bytes.
int32_t get_int32(const unsigned char* p);

} // namespace remote
} // namespace paint
