/*
 * Checks the byte layout of the remote protocol without a socket. Requests come from the
 * protocol's own builders or, for odd shapes, from frame(); parse_request decodes them, and the
 * tests compare the status, the bytes consumed and the fields. A frame is a 32-bit length, a
 * 32-bit code and a payload, and the length counts code and payload but not itself. A caller
 * advances by consumed to reach the next request. The last test checks the reply encoders at fixed
 * offsets.
 */
#include "scripting/remote_protocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace remote = paint::remote;
using remote::parse_status;

namespace {

std::string le32(int32_t v)
{
    std::string out;
    remote::put_int32(out, v);
    return out;
}

// A frame written by hand: the length, the code and the payload as given.
std::string frame(int32_t length, int32_t code, const std::string& payload)
{
    // Nothing ties the length to the payload, so a case can announce more or fewer bytes than it
    // carries. A consistent frame announces 4 plus the payload size.
    return le32(length) + le32(code) + payload;
}

// The buffer is freed on return while the tests go on reading the result, so a result that pointed
// into its input would dangle here.
remote::parse_result parse(const std::string& bytes)
{
    // An exact-sized heap copy, so that a read past the end is a read past an allocation.
    std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    return remote::parse_request(copy.data(), copy.size());
}

// Starts from the last of the eight bytes, so the byte at the given offset ends up least
// significant. The cast keeps bytes of 0x80 and up from being sign-extended over the others.
double double_at(const std::string& bytes, std::size_t at)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

struct valid_case {
    const char* name;
    std::string bytes;
    int32_t code;
    // What req.number must hold: the command, the view sub-code, the path's size or the filler's
    // size. Colour and echo carry none, so their 0 is not compared.
    int32_t number;
};

} // namespace

TEST(RemoteProtocol, EveryCodeWithItsExactPayloadIsARequestAndOneByteShortNeedsMore)
{
    const std::string path(5000, 'p');
    const valid_case cases[] = {
        {"command", remote::command_request(1537), remote::CODE_COMMAND, 1537},
        {"view state", remote::view_request(11), remote::CODE_VIEW, 11},
        {"open", remote::open_request("/tmp/a.png"), remote::CODE_OPEN, 10},
        {"open, long path", remote::open_request(path), remote::CODE_OPEN, 5000},
        {"open, empty path", remote::open_request(""), remote::CODE_OPEN, 0},
        {"colour", remote::color_request(255, 0, 7), remote::CODE_COLOR, 0},
        {"echo, empty", remote::echo_request(""), remote::CODE_ECHO, 0},
        {"echo, payload", remote::echo_request("abcdef"), remote::CODE_ECHO, 0},
        {"filler 0", remote::filler_request(0), remote::CODE_FILLER, 0},
        {"filler at the bound", remote::filler_request(remote::MAX_FILLER), remote::CODE_FILLER, remote::MAX_FILLER},
    };
    for (const valid_case& c : cases) {
        SCOPED_TRACE(c.name);
        const remote::parse_result r = parse(c.bytes);
        ASSERT_EQ(r.status, parse_status::request) << (r.reason ? r.reason : "");
        EXPECT_EQ(r.consumed, c.bytes.size());
        EXPECT_EQ(r.req.code, c.code);
        // The length leaves out its own four bytes: the open request for /tmp/a.png is 4 + 4 + 4 +
        // 10 = 22 bytes and announces 18.
        EXPECT_EQ(r.req.length, static_cast<int32_t>(c.bytes.size() - 4));
        if (c.code != remote::CODE_COLOR && c.code != remote::CODE_ECHO) {
            EXPECT_EQ(r.req.number, c.number);
        }
        // Cuts at each byte through the leading numbers, then in strides: the 5012-byte open
        // request is cut at 0 to 16, then at 1013, 2010, 3007, 4004 and 5001. The stride can step
        // over the last byte, hence the separate check below.
        for (std::size_t cut = 0; cut < c.bytes.size(); cut += (cut < 16 ? 1 : 997))
            EXPECT_EQ(parse(c.bytes.substr(0, cut)).status, parse_status::need_more) << cut;
        EXPECT_EQ(parse(c.bytes.substr(0, c.bytes.size() - 1)).status, parse_status::need_more);
    }
    const remote::parse_result open = parse(remote::open_request(path));
    EXPECT_EQ(open.req.path, path);
    const remote::parse_result color = parse(remote::color_request(255, 0, 7));
    EXPECT_EQ(color.req.rgb[0], 255);
    EXPECT_EQ(color.req.rgb[1], 0);
    EXPECT_EQ(color.req.rgb[2], 7);
}

TEST(RemoteProtocol, BrokenFramesAreProtocolErrors)
{
    struct error_case {
        const char* name;
        std::string bytes;
    };
    // A length below 4 cannot cover the code. The cases with a short layout hold all the bytes
    // they announce, so waiting would not help: length 12 for an open request leaves 12 - 4 - 4 =
    // 4 bytes of path where the count says 5. Payloads with zero bytes pass their size, since a
    // string made from a bare literal stops at the first one.
    const error_case cases[] = {
        {"length 0", le32(0)},
        {"length 1", le32(1)},
        {"length 2", le32(2)},
        {"length 3", le32(3)},
        {"negative length", le32(-8)},
        // Refused as soon as the length is read: nothing of the payload is waited for.
        {"length past 1 MiB", le32(remote::MAX_FRAME_LENGTH + 1)},
        {"length INT32_MAX", le32(INT32_MAX)},
        {"unknown code", frame(4, 11, "")},
        {"code 0", frame(8, 0, le32(0))},
        {"view sub-code 12", remote::view_request(12)},
        {"view sub-code -1", remote::view_request(-1)},
        {"negative path length", frame(8, remote::CODE_OPEN, le32(-1))},
        {"negative filler", remote::filler_request(-1)},
        {"filler past 16 MiB", remote::filler_request(remote::MAX_FILLER + 1)},
        // The layout reaches past the announced frame.
        {"command in a short frame", frame(6, remote::CODE_COMMAND, "\x01\x02")},
        {"command without payload", frame(4, remote::CODE_COMMAND, "")},
        {"view sub-code cut", frame(7, remote::CODE_VIEW, std::string("\x0b\x00\x00", 3))},
        {"path longer than the frame", frame(8 + 4, remote::CODE_OPEN, le32(5) + "abcd")},
        {"path count cut", frame(6, remote::CODE_OPEN, std::string("\x01\x00", 2))},
        {"colour of two bytes", frame(6, remote::CODE_COLOR, std::string("\xff\x00", 2))},
        {"filler count cut", frame(5, remote::CODE_FILLER, std::string(1, '\0'))},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.name);
        const remote::parse_result r = parse(c.bytes);
        EXPECT_EQ(r.status, parse_status::protocol_error);
        EXPECT_NE(r.reason, nullptr);
        // Whatever follows does not change the answer.
        EXPECT_EQ(parse(c.bytes + std::string(64, '\0')).status, parse_status::protocol_error);
    }
    // Only the four length bytes are given, so need_more means that the length itself was
    // accepted.
    EXPECT_EQ(parse(le32(remote::MAX_FRAME_LENGTH)).status, parse_status::need_more) << "1 MiB itself is allowed";
}

TEST(RemoteProtocol, AFrameLongerThanItsLayoutLeavesTheSurplusAsTheNextRequest)
{
    // Code 10 announcing 12 bytes after the length: its layout reads 8, and the 4 surplus bytes
    // start the next request (whose length they are).
    const std::string surplus = le32(12);
    // The 16 announced bytes cover the code, 778, the 12 and the echo's code, so the first frame
    // ends at byte 20 although only 12 are consumed. Read from byte 12, the rest is an echo:
    // length 12, code and eight bytes, 16 in all.
    const std::string stream = frame(16, remote::CODE_COMMAND, le32(778) + surplus) +
                               le32(remote::CODE_ECHO) + "abcdefgh";
    const remote::parse_result first = parse(stream);
    ASSERT_EQ(first.status, parse_status::request);
    EXPECT_EQ(first.req.number, 778);
    EXPECT_EQ(first.consumed, 12u);
    const remote::parse_result second = parse(stream.substr(first.consumed));
    ASSERT_EQ(second.status, parse_status::request);
    EXPECT_EQ(second.req.code, remote::CODE_ECHO);
    EXPECT_EQ(second.consumed, 16u);

    // The first request waits for its whole announced frame, not only its layout.
    EXPECT_EQ(parse(stream.substr(0, 19)).status, parse_status::need_more);

    // Two requests in one buffer come out one after the other.
    const std::string two = remote::color_request(1, 2, 3) + remote::command_request(5);
    const remote::parse_result a = parse(two);
    ASSERT_EQ(a.status, parse_status::request);
    EXPECT_EQ(a.req.code, remote::CODE_COLOR);
    const remote::parse_result b = parse(two.substr(a.consumed));
    ASSERT_EQ(b.status, parse_status::request);
    EXPECT_EQ(b.req.number, 5);
    EXPECT_EQ(a.consumed + b.consumed, two.size());
}

TEST(RemoteProtocol, RepliesAreFramedAsTheirLengthsSay)
{
    paint::ViewState state;
    state.x = 123.5;
    state.y = -4.25;
    state.scale = 2.0;
    state.angle = 0.5;
    state.flip_h = 1;
    state.flip_v = 0;
    state.valid = 1;
    const std::string view = remote::view_state_reply(state);
    // Length, code and sub-code take 12 bytes, four doubles 32 and three flags 3, which makes 47.
    // The length field says 43, without itself; view_state_size counts only doubles and flags, 35.
    ASSERT_EQ(view.size(), 47u);
    EXPECT_EQ(remote::view_state_size(state), 35u);
    const auto* p = reinterpret_cast<const unsigned char*>(view.data());
    EXPECT_EQ(remote::get_int32(p), 43);
    EXPECT_EQ(remote::get_int32(p + 4), 20);
    EXPECT_EQ(remote::get_int32(p + 8), 11);
    EXPECT_EQ(double_at(view, 12), 123.5);
    EXPECT_EQ(double_at(view, 20), -4.25);
    EXPECT_EQ(double_at(view, 28), 2.0);
    EXPECT_EQ(double_at(view, 36), 0.5);
    EXPECT_EQ(view.substr(44), std::string("\x01\x00\x01", 3));

    EXPECT_EQ(remote::echo_reply(), le32(4) + le32(10101));
    // The head announces the zeros without holding them: 4 for the code plus 1000000.
    EXPECT_EQ(remote::filler_head(1000000), le32(1000004) + le32(10102));
    // Flags are 1 or 0 whatever the value.
    std::string flag;
    remote::put_flag(flag, 7);
    remote::put_flag(flag, 0);
    EXPECT_EQ(flag, std::string("\x01\x00", 2));
    // The reference bytes of a double: 1.0 is 0x3FF0000000000000, least significant first.
    std::string one;
    remote::put_double(one, 1.0);
    EXPECT_EQ(one, std::string("\0\0\0\0\0\0\xf0\x3f", 8));
}
