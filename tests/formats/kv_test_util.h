// What the vector stroke file tests share: a byte builder for hand-made files, the numeric part
// of a brush record as the file lays it out (written from the list of ids, not from the
// registry), and a vector document whose strokes the real brush engine paints again.
#pragma once

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "document/undo.h"
#include "foundation/path_records.h"
#include "raster/pen_points.h"
#include "tests/brush/engine_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kvtest {

// Little-endian bytes, appended field by field.
struct Bytes {
    std::string b;
    Bytes& u8(int v)
    {
        b += static_cast<char>(v & 0xFF);
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(static_cast<int>(v)).u8(static_cast<int>(v >> 8)); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& f32(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return u32(bits);
    }
    Bytes& f64(double d)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return u32(static_cast<std::uint32_t>(bits)).u32(static_cast<std::uint32_t>(bits >> 32));
    }
    Bytes& raw(const std::string& s)
    {
        b += s;
        return *this;
    }
    // A file string: i32 byte count and the bytes as given.
    Bytes& str(const std::string& s) { return u32(static_cast<std::uint32_t>(s.size())).raw(s); }
    Bytes& point(float x, float y, float p, int flag) { return f32(x).f32(y).f32(p).u8(flag); }
};

// The 51 numeric parameters of a brush record, in file order, and their storage.
constexpr int NUMERIC_ORDER[] = {2,  48, 6,  4,  13, 52, 53, 54, 55, 5,  14, 49, 50, 51, 18, 17, 16,
                                 12, 3,  21, 22, 23, 24, 25, 31, 28, 26, 27, 29, 30, 33, 32, 34, 35,
                                 36, 37, 38, 60, 61, 39, 40, 41, 42, 43, 44, 45, 46, 56, 57, 58, 59};
inline bool is_real_param(int id)
{
    for (int r : {3, 24, 31, 28, 26, 27, 29, 32, 35, 36, 37, 60, 61, 56, 57, 58, 59})
        if (r == id)
            return true;
    return false;
}
inline bool is_first_integer_param(int id)
{
    for (int r : {2, 48, 6, 4, 13, 52, 53, 54, 55, 5, 14})
        if (r == id)
            return true;
    return false;
}

// The numeric part of the brush's record (323 bytes).
inline Bytes& numeric_part(Bytes& out, const paint::c_brush& brush)
{
    for (int id : NUMERIC_ORDER) {
        const paint::c_brush_slot& slot = brush.param_slots[id];
        out.u8(id);
        if (is_real_param(id))
            out.f64(slot.d);
        else if (is_first_integer_param(id))
            out.u32(slot.u);
        else
            out.u32(static_cast<std::uint32_t>(slot.i));
    }
    return out;
}

inline std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void put_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A picture with one current vector layer whose strokes the rig's engine paints again (the
// disc painter of tests/brush), and whose messages are kept.
struct VecDoc {
    VecDoc(qvtest::EngineRig& rig, int w, int h) : d(w, h)
    {
        d.layer->vector = 1;
        d.pools.engine = rig.engine.get();
        d.pools.free_brush = [](paint::c_brush* b) { paint::c_brush_mgr::delete_object(b); };
        d.pools.on_replay_stroke = [&rig](paint::Pic* pic, paint::CanvasView* view, paint::c_pen_points* s) {
            rig.engine->replay_stroke(pic, view, s);
        };
        d.pools.on_replay_stroke_record = [&rig](paint::Pic* pic, paint::CanvasView* view, paint::c_pen_points* s) {
            return rig.engine->replay_stroke_record(pic, view, s);
        };
        d.pools.on_message = [this](const std::string&, const std::string& text, int) {
            messages.push_back(text);
            return 1;
        };
        d.pools.fore = paint::Rgb(200, 100, 50);
    }

    // One live stroke through the points, as one paint operation.
    void paint(const std::vector<paint::c_pen_point>& points) { qvtest::paint_stroke(*d.pools.engine, &d.pic, 2, points); }

    paint::Pic& pic() { return d.pic; }
    paint::Layer* layer() { return d.layer; }
    const paint::c_pen_points* stroke(int i) { return d.layer->strokes.at(i); }

    qvtest::EngineDoc d;
    std::vector<std::string> messages;
};

} // namespace kvtest
