// Seeded damage over the remote-control protocol: the parser over random and mutated streams,
// and the same streams through real sockets to the in-process server.
//
// QV_REMOTE_FUZZ_ROUNDS sets the parser rounds (default 3000; the socket round runs a
// twentieth of them).  Built with QV_LIBFUZZER (the `remote_fuzzer` target when clang is
// there), the file is a libFuzzer target of the same parser check instead.
#include "scripting/remote_protocol.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace remote = paint::remote;

namespace {

// Room for a stream whose last byte sits right before an inaccessible page: a read past the end
// of what the parser was given faults.
class GuardedBuffer {
public:
    static constexpr std::size_t CAPACITY = 256 << 10;

    GuardedBuffer()
    {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t pages = (CAPACITY + page_ - 1) / page_;
        total_ = (pages + 1) * page_;
        base_ = static_cast<unsigned char*>(mmap(nullptr, total_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base_ + pages * page_, page_, PROT_NONE);
        end_ = base_ + pages * page_;
    }
    ~GuardedBuffer() { munmap(base_, total_); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    // The bytes, copied to end at the guard page.
    const unsigned char* place(const unsigned char* data, std::size_t size)
    {
        unsigned char* at = end_ - size;
        if (size)
            std::memcpy(at, data, size);
        return at;
    }

private:
    std::size_t page_ = 0;
    std::size_t total_ = 0;
    unsigned char* base_ = nullptr;
    unsigned char* end_ = nullptr;
};

// The fewest bytes a request of the code takes from the stream (head and fixed payload).
std::size_t least_layout(int32_t code)
{
    switch (code) {
    case remote::CODE_COMMAND:
    case remote::CODE_VIEW:
    case remote::CODE_OPEN:
    case remote::CODE_FILLER:
        return 12;
    case remote::CODE_COLOR:
        return 11;
    case remote::CODE_ECHO:
        return 8;
    default:
        return SIZE_MAX;
    }
}

// One parse of `size` bytes with its rules checked; an empty text when they hold.
std::string checked_parse(GuardedBuffer& guard, const unsigned char* data, std::size_t size, remote::parse_result& r)
{
    r = remote::parse_request(guard.place(data, size), size);
    switch (r.status) {
    case remote::parse_status::need_more:
        if (r.consumed != 0)
            return "need more with bytes consumed";
        return "";
    case remote::parse_status::protocol_error:
        if (!r.reason)
            return "a protocol error without a reason";
        return "";
    case remote::parse_status::request:
        break;
    }
    if (r.consumed > size)
        return "consumed more than it was given";
    if (r.consumed < least_layout(r.req.code))
        return "a request from fewer bytes than its layout";
    if (r.consumed != remote::layout_size(r.req))
        return "consumed other than its layout";
    if (4 + static_cast<std::size_t>(r.req.length) > size)
        return "a request before its frame was complete";
    if (r.req.code == remote::CODE_OPEN && r.req.path.size() != static_cast<std::size_t>(r.req.number))
        return "a path of another length than its count";
    if (r.req.length > remote::MAX_FRAME_LENGTH)
        return "a frame past the bound";
    return "";
}

// What a stream gives as the server reads it: every request in order, then "error" when it
// broke.  The stream arrives in pieces ending at the cuts (ascending) and at its end.
std::string events_of(GuardedBuffer& guard, const std::string& stream, const std::vector<std::size_t>& cuts,
                      std::string& failure)
{
    std::string events;
    std::string buffer;
    std::size_t from = 0;
    std::vector<std::size_t> ends = cuts;
    ends.push_back(stream.size());
    for (std::size_t end : ends) {
        if (end < from)
            continue;
        buffer += stream.substr(from, end - from);
        from = end;
        for (;;) {
            remote::parse_result r;
            failure = checked_parse(guard, reinterpret_cast<const unsigned char*>(buffer.data()), buffer.size(), r);
            if (!failure.empty())
                return events;
            if (r.status == remote::parse_status::need_more)
                break;
            if (r.status == remote::parse_status::protocol_error)
                return events + "error;";
            events += std::to_string(r.req.code) + ":" + std::to_string(r.req.number) + ":" +
                      std::to_string(r.req.path.size()) + ":" + std::to_string(r.req.rgb[0]) + ";";
            buffer.erase(0, r.consumed);
        }
    }
    return events;
}

// The shared check: the stream whole and cut at points taken from its own bytes give the same
// requests, and every parse keeps the rules.  An empty text when all holds.
std::string check_stream(GuardedBuffer& guard, const std::string& stream, const std::vector<std::size_t>& cuts)
{
    if (stream.size() > GuardedBuffer::CAPACITY)
        return "";
    std::string failure;
    const std::string whole = events_of(guard, stream, {}, failure);
    if (!failure.empty())
        return failure;
    const std::string pieces = events_of(guard, stream, cuts, failure);
    if (!failure.empty())
        return failure;
    if (whole != pieces)
        return "whole: " + whole + " cut: " + pieces;
    return "";
}

} // namespace

#ifdef QV_LIBFUZZER

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static GuardedBuffer guard;
    const std::string stream(reinterpret_cast<const char*>(data), size);
    // Cuts from the stream's own bytes, so that a crash reproduces from its input alone.
    std::vector<std::size_t> cuts;
    std::size_t at = 0;
    for (std::size_t i = 0; i < size && i < 16; ++i) {
        at += data[i] % 17;
        if (at < size)
            cuts.push_back(at);
    }
    const std::string failure = check_stream(guard, stream, cuts);
    if (!failure.empty()) {
        std::fprintf(stderr, "remote protocol: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}

#else

#include "scripting/remote_server.h"

#include "color/color_mgr.h"

#include "tests/scripting/remote_client.h"
#include "tests/support/app_fixture.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

namespace {

int fuzz_rounds()
{
    const char* text = std::getenv("QV_REMOTE_FUZZ_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 3000;
}

// Valid frames of every code, the material the mutations start from.
std::vector<std::string> corpus(std::mt19937& rng)
{
    std::uniform_int_distribution<int> byte(0, 255);
    std::string path(static_cast<std::size_t>(rng() % 40), 'p');
    std::string payload(static_cast<std::size_t>(rng() % 30), 'e');
    return {
        remote::command_request(static_cast<int32_t>(rng() % 0x8000)),
        remote::view_request(11),
        remote::open_request(path),
        remote::color_request(static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)),
                              static_cast<uint8_t>(byte(rng))),
        remote::echo_request(payload),
        remote::filler_request(static_cast<int32_t>(rng() % 64)),
    };
}

std::string le32(int32_t v)
{
    std::string out;
    remote::put_int32(out, v);
    return out;
}

// A stream of valid frames, damaged a few times; or random bytes now and then.
std::string mutated_stream(std::mt19937& rng)
{
    if (rng() % 8 == 0) {
        std::string noise(static_cast<std::size_t>(rng() % 64), '\0');
        for (char& c : noise)
            c = static_cast<char>(rng());
        return noise;
    }
    std::string stream;
    const int frames = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < frames; ++i) {
        const std::vector<std::string> frames_of = corpus(rng);
        stream += frames_of[rng() % frames_of.size()];
    }
    const int damages = static_cast<int>(rng() % 4);
    static const int32_t lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 11, 12, -1, INT32_MIN, INT32_MAX,
                                      remote::MAX_FRAME_LENGTH, remote::MAX_FRAME_LENGTH + 1};
    static const int32_t numbers[] = {-1, 0, 1, 11, 12, 4096, remote::MAX_FILLER, remote::MAX_FILLER + 1, INT32_MAX};
    for (int d = 0; d < damages && !stream.empty(); ++d) {
        const std::size_t at = rng() % stream.size();
        switch (rng() % 6) {
        case 0: // flip a byte
            stream[at] = static_cast<char>(stream[at] ^ static_cast<char>(1 + rng() % 255));
            break;
        case 1: // cut the rest off
            stream.resize(at);
            break;
        case 2: // remove a few bytes
            stream.erase(at, 1 + rng() % 8);
            break;
        case 3: // insert a few random bytes
            for (int k = static_cast<int>(rng() % 8); k >= 0; --k)
                stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(rng()));
            break;
        case 4: // a length or count of the edges
            if (at + 4 <= stream.size())
                stream.replace(at, 4, le32(rng() % 2 ? lengths[rng() % std::size(lengths)]
                                                     : numbers[rng() % std::size(numbers)]));
            break;
        default: // repeat a piece
            stream += stream.substr(at, 1 + rng() % 16);
            break;
        }
    }
    return stream;
}

std::vector<std::size_t> random_cuts(std::mt19937& rng, std::size_t size)
{
    std::vector<std::size_t> cuts;
    if (size == 0)
        return cuts;
    const int n = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i)
        cuts.push_back(rng() % size);
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

} // namespace

TEST(RemoteFuzz, TheParserKeepsItsRulesOverDamagedStreamsWholeOrCut)
{
    GuardedBuffer guard;
    std::mt19937 rng(89);
    const int rounds = fuzz_rounds();
    int requests_seen = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string stream = mutated_stream(rng);
        const std::vector<std::size_t> cuts = random_cuts(rng, stream.size());
        const std::string failure = check_stream(guard, stream, cuts);
        ASSERT_EQ(failure, "") << "round " << round;
        std::string ignored;
        requests_seen += !events_of(guard, stream, {}, ignored).empty();
    }
    // The damage leaves enough intact for the check to mean something.
    EXPECT_GT(requests_seen, rounds / 4);
}

TEST(RemoteFuzz, DamagedStreamsThroughSocketsLeaveTheServerServingAWellBehavedClient)
{
    qvtest::gui_app();
    qvtest::AppSeams seams;
    std::vector<std::string> boxes;
    seams.on_message = [&](const std::string&, const std::string& text, int) {
        boxes.push_back(text);
        return 1;
    };
    paint::ColorMgr colors;
    paint::Server server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const int port = server.serverPort();
    const int rounds = std::max(20, fuzz_rounds() / 20);
    int right = 0;
    int asked = 0;
    ASSERT_TRUE(remotetest::run_client(
        [&] {
            std::mt19937 rng(8989);
            remotetest::Client steady(port);
            for (int round = 0; round < rounds; ++round) {
                {
                    const std::string stream = mutated_stream(rng);
                    remotetest::Client hostile(port);
                    std::size_t from = 0;
                    for (std::size_t cut : random_cuts(rng, stream.size())) {
                        hostile.send(stream.substr(from, cut - from));
                        from = cut;
                        if (rng() % 4 == 0)
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    hostile.send(stream.substr(from));
                }
                ++asked;
                steady.send(remote::echo_request("ping") + remote::view_request(11));
                const std::string answer = steady.read(8 + 47);
                paint::ViewState none;
                none.valid = 0;
                right += answer == remote::echo_reply() + remote::view_state_reply(none);
            }
        },
        {}, 120000));
    EXPECT_EQ(right, asked);
    EXPECT_TRUE(server.isListening());
    EXPECT_TRUE(boxes.empty());
}

#endif
