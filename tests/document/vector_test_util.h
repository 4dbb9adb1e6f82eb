// A brush engine for the vector stroke tests: replaying a stroke opens no canvas edit but keeps
// the engine's contract: it pushes one pixel record with a captured copy of the stroke attached,
// whose raster object (a dot at every key point, in the stroke's colour) sits on the current
// layer and whose copy ends the layer's stroke list.  Strokes made here count their lives.
#pragma once

#include "layer_ops_util.h"

#include "document/undo_paint.h"
#include "foundation/path_records.h"
#include "raster/pen_points.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace qvtest {

// Counts constructions and destructions of strokes.
struct StrokeCounts {
    int made = 0;
    int freed = 0;
};

class CountedStroke : public paint::c_pen_points {
public:
    explicit CountedStroke(StrokeCounts* c) : counts(c) { ++counts->made; }
    ~CountedStroke() override { ++counts->freed; }
    StrokeCounts* counts;
};

inline void put_dot(paint::Tiles* grid, int x, int y, const std::uint16_t color[3])
{
    if (x < 0 || y < 0 || x >= grid->across() * 64 || y >= grid->down() * 64)
        return;
    grid->ensure_tile(x / 64, y / 64);
    paint::c_tile_access w(grid->get_tile(x / 64, y / 64));
    unsigned char* p = w.pixel(x % 64, y % 64);
    p[0] = static_cast<unsigned char>(color[2] >> 8);
    if (paint::PIXEL_BYTES == 4) {
        p[1] = static_cast<unsigned char>(color[1] >> 8);
        p[2] = static_cast<unsigned char>(color[0] >> 8);
    }
    p[paint::PIXEL_BYTES - 1] = 255;
}

struct FakeEngine {
    FakeEngine(AppSeams& app, StrokeCounts* c) : counts(*c)
    {
        app.on_replay_stroke = [this](paint::Pic* pic, paint::CanvasView*, paint::c_pen_points* s) { replay(pic, s); };
        app.on_replay_stroke_record = [this](paint::Pic* pic, paint::CanvasView*, paint::c_pen_points* s) {
            return render_path(pic, s);
        };
    }

    // What the engine does when it replays (or records) a stroke on the current layer.
    void replay(paint::Pic* pic, paint::c_pen_points* stroke)
    {
        ++replays;
        if (push_nothing)
            return;
        paint::Layer* layer = pic->current_layer;
        auto* record = new paint::UndoPaintData(pic->tile_mgr, pic->tiles_across, pic->tiles_down);
        record->layer = layer;
        auto* captured = new CountedStroke(&counts);
        for (int i = 0; i < 3; ++i)
            captured->color[i] = stroke->color[i];
        for (int i = 0; i < stroke->key_points.size(); ++i) {
            const paint::c_pen_point* p = stroke->key_points.at(i);
            captured->add_key_point(p->x, p->y, p->pressure, p->time);
            captured->add_point(p->x + 0.5, p->y, p->pressure, p->time);
        }
        captured->update_bounds();
        auto* object = new paint::c_vec_object(pic);
        for (int i = 0; i < stroke->key_points.size(); ++i)
            put_dot(object->tiles, static_cast<int>(stroke->key_points.at(i)->x),
                    static_cast<int>(stroke->key_points.at(i)->y), stroke->color);
        layer->add_vec_object(object);
        captured->vec_object = object;
        paint::Layer::add_vector_stroke(layer, captured);
        record->stroke = captured;
        pic->set_command(36001, nullptr);
        pic->push_undo(record, 0);
        pic->set_command(0, nullptr);
    }

    // The stroke's path painted without a record: a dot at every anchor.
    paint::c_vec_object* render_path(paint::Pic* pic, paint::c_pen_points* stroke)
    {
        ++renders;
        auto* object = new paint::c_vec_object(pic);
        if (stroke->path)
            for (int i = 0; i < stroke->path->items.size(); ++i)
                put_dot(object->tiles, static_cast<int>(stroke->path->items.at(i)->anchor.x),
                        static_cast<int>(stroke->path->items.at(i)->anchor.y), stroke->color);
        pic->current_layer->add_vec_object(object);
        return object;
    }

    // A stroke painted on the current layer as the brush engine records it: one pixel
    // record with the stroke attached.  Returns the stroke on the layer.
    paint::c_pen_points* paint_stroke(paint::Pic& pic, std::initializer_list<std::pair<int, int>> points,
                                      std::uint16_t red)
    {
        CountedStroke source(&counts);
        source.color[0] = red;
        source.color[2] = 0xFF00;
        for (const auto& p : points)
            source.add_key_point(p.first, p.second, 1.0, 0);
        replay(&pic, &source);
        return pic.current_layer->strokes.back();
    }

    // Outlives the picture, whose layers free the strokes last.
    StrokeCounts& counts;
    int replays = 0;
    int renders = 0;
    bool push_nothing = false;
};

// The vector side of every layer: its strokes (by address, with their key points and bounds)
// and its objects (offset and pixels), as text to compare.  Lines are sorted within a layer:
// a stroke painted again goes to the end of the list, which the picture does not show.
inline std::string vector_state(paint::Pic& pic)
{
    std::ostringstream out;
    for (int i = 0; i < pic.layer_count(); ++i) {
        paint::Layer* l = pic.layer_at(i);
        out << "layer " << l->name << "\n";
        std::vector<std::string> lines;
        for (int k = 0; k < l->strokes.size(); ++k) {
            std::ostringstream line;
            const paint::c_pen_points* s = l->strokes.at(k);
            line << " stroke " << s << " color " << s->color[0] << " object " << (s->vec_object != nullptr)
                << " bounds " << s->min_x << "," << s->max_x << " path " << (s->path ? s->path->items.size() : -1)
                << ":";
            for (int p = 0; p < s->key_points.size(); ++p)
                line << " " << s->key_points.at(p)->x << "/" << s->key_points.at(p)->y;
            lines.push_back(line.str());
        }
        for (int k = 0; k < l->image->objects.size(); ++k) {
            const paint::ImageObject* o = l->image->objects.at(k);
            // Tiles with pixels, and a checksum of their bytes.
            unsigned long long sum = 0;
            int tiles = 0;
            for (int ty = 0; ty < pic.tiles_down; ++ty)
                for (int tx = 0; tx < pic.tiles_across; ++tx) {
                    const std::vector<unsigned char> bytes = tile_bytes(o->tiles->find_tile(tx, ty));
                    tiles += !bytes.empty();
                    for (size_t b = 0; b < bytes.size(); ++b)
                        sum = sum * 131 + bytes[b] + b;
                }
            std::ostringstream line;
            line << " object at " << o->x << "," << o->y << ": " << tiles << " tiles, sum " << sum;
            lines.push_back(line.str());
        }
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines)
            out << line << "\n";
    }
    return out.str();
}

} // namespace qvtest
