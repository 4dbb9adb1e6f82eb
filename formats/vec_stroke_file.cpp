#include "formats/vec_stroke_file.h"

#include "seams/app/document_host.h"
#include "seams/app/show_message.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/brush_params.h"
#include "brush/library_pictures.h"
#include "color/color_mgr.h"
#include "document/picture.h"
#include "document/undo.h"
#include "formats/psd_text.h"
#include "foundation/app_config.h"
#include "foundation/interface_language.h"
#include "foundation/path_records.h"
#include "foundation/stream.h"
#include "raster/layer.h"
#include "raster/pen_points.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace paint {

const char* const VEC_STROKE_NEWER_TEXT = "ファイルを読み込めません。新しいバージョンにバージョンアップしてください。";

namespace {

// Fixed brush tags, and the end tag and markers of a brush record.  A tag is the id of the
// parameter its value belongs to.
constexpr int TAG_SIZE = BP_SIZE;
constexpr int TAG_BLEND = BP_BLEND;
constexpr int TAG_PRESSURE_MODE = BP_PRESSURE_MODE;
constexpr int TAG_ANTIALIAS = BP_ANTIALIAS;
constexpr int TAG_MIX_MODE = BP_MIX_MODE;
constexpr int TAG_END = 255;
constexpr int MARK_SAME = 0;
constexpr int MARK_NAMED = 1;
constexpr int MARK_NONE = 255;

// The fewest bytes a stroke record can take: two empty point lists, the colour, a brush
// record of the end tag and two markers, and the path flag.
constexpr long long MIN_STROKE_BYTES = 4 + 4 + 6 + 3 + 1;

[[noreturn]] void damaged()
{
    throw "load error";
}

c_brush_mgr& require_brush_mgr()
{
    c_brush_mgr* mgr = get_brush_mgr();
    if (!mgr)
        throw "program error";
    return *mgr;
}

// ---- Strings ----

void write_text(c_write_stream& out, const std::string& text)
{
    std::string bytes;
    stream_write_string(out, utf8_to_cp932(text, bytes) ? bytes : text);
}

std::string read_text(c_read_stream& in)
{
    return psd_pascal_text(stream_read_string(in));
}

// ---- Reading checks ----

// A u32 count of records of the given size, refused when they cannot fit in what is left.
int read_count(c_read_stream& in, long long record_bytes)
{
    const long long count = static_cast<long long>(stream_read_uint(in));
    if (count * record_bytes > in.remaining())
        damaged();
    return static_cast<int>(count);
}

float read_finite(c_read_stream& in)
{
    const float value = stream_read_float(in);
    if (!std::isfinite(value))
        damaged();
    return value;
}

// ---- Tip and texture references ----

template <class T>
void write_reference(c_write_stream& out, const T* entry, const T* previous_entry, bool has_previous)
{
    if (has_previous && entry == previous_entry) {
        stream_write_uchar(out, MARK_SAME);
    } else if (entry) {
        stream_write_uchar(out, MARK_NAMED);
        write_text(out, entry->name);
        write_text(out, entry->folder);
    } else {
        stream_write_uchar(out, MARK_NONE);
    }
}

// Reads a marker: the entry a name and folder find (through `find`), none, or the reference
// kept.
template <class T, class Find>
void read_reference(c_read_stream& in, T*& entry, Find find)
{
    const int marker = static_cast<signed char>(stream_read_char(in));
    if (marker == MARK_NAMED) {
        const std::string name = read_text(in);
        const std::string folder = read_text(in);
        entry = find(name, folder);
    } else if (marker == static_cast<signed char>(MARK_NONE)) {
        entry = nullptr;
    }
}

// ---- Numeric parameters ----

void write_numeric(c_write_stream& out, const c_brush& brush, const c_brush_param_info& info)
{
    const c_brush_slot& slot = brush.param_slots[info.id];
    stream_write_uchar(out, info.id);
    switch (info.kind) {
    case STORAGE_UNSIGNED:
        stream_write_uint(out, slot.u);
        break;
    case STORAGE_SIGNED:
        stream_write_uint(out, static_cast<std::uint32_t>(slot.i));
        break;
    case STORAGE_REAL:
        stream_write_double(out, slot.d);
        break;
    default:
        throw "save brush error";
    }
}

void read_numeric(c_read_stream& in, c_brush& brush, const c_brush_param_info& info)
{
    if (info.id < 0 || info.id >= BRUSH_SLOTS)
        damaged();
    c_brush_slot& slot = brush.param_slots[info.id];
    switch (info.kind) {
    case STORAGE_UNSIGNED:
        slot.u = stream_read_uint(in);
        break;
    case STORAGE_SIGNED:
        slot.i = static_cast<std::int32_t>(stream_read_uint(in));
        break;
    case STORAGE_REAL: {
        const double value = stream_read_double(in);
        if (!std::isfinite(value))
            damaged();
        slot.d = value;
        break;
    }
    default:
        damaged();
    }
}

// What a read keeps until the whole file is in: the strokes, owned.
struct c_read_strokes {
    ~c_read_strokes()
    {
        for (c_pen_points* s : strokes)
            delete s;
    }
    std::vector<c_pen_points*> strokes;
};

// Puts the strokes of the list from `from` on that the layer does not hold back at the end of
// its list.
void give_back(Layer* layer, ptrvector<c_pen_points>& strokes, int from)
{
    for (int i = from; i < strokes.size(); ++i)
        if (!Layer::contains_stroke(layer, strokes.at(i)))
            Layer::add_vector_stroke(layer, strokes.at(i));
    strokes.resize(0);
}

std::string damaged_text(const std::string& path)
{
    std::string name = path;
    const std::size_t cut = name.find_last_of("\\/");
    if (cut != std::string::npos)
        name = name.substr(cut + 1);
    return interface_is_japanese() ? name + " は壊れているか、途中で切れているため読み込めません。"
                                   : name + " cannot be read: the file is damaged or truncated.";
}

} // namespace

// ---- Writing -----------------------------------------------------------------------------

bool save_vec_strokes(const std::string& path, CPicture* picture, Layer* layer)
{
    c_write_stream_temp writer(path, app_config_bool("create_bak_file", true),
                               app_config_string("bak_file_folder", ""));
    write_vec_stroke_body(*writer.stream(), picture, layer);
    return writer.commit();
}

void write_vec_stroke_body(c_write_stream& out, CPicture* picture, Layer* layer)
{
    if (!picture || !layer)
        throw "error";
    out.write(VEC_STROKE_MAGIC, 4);
    stream_write_uint(out, VEC_STROKE_VERSION);
    stream_write_uint(out, static_cast<unsigned>(picture->width));
    stream_write_uint(out, static_cast<unsigned>(picture->height));
    std::vector<const c_pen_points*> strokes;
    for (int i = 0; i < layer->strokes.size(); ++i)
        if (const c_pen_points* s = layer->strokes.at(i))
            strokes.push_back(s);
    stream_write_uint(out, static_cast<unsigned>(strokes.size()));
    // A stroke without a brush is written with start values, and is the next one's previous.
    c_brush start_values;
    const c_brush* previous = nullptr;
    for (const c_pen_points* s : strokes) {
        write_vec_stroke(out, s, previous);
        previous = s->brush ? s->brush : &start_values;
    }
}

void write_vec_stroke(c_write_stream& out, const c_pen_points* stroke, const c_brush* previous)
{
    stream_write_uint(out, static_cast<unsigned>(stroke->key_points.size()));
    for (int i = 0; i < stroke->key_points.size(); ++i)
        write_pen_point(out, stroke->key_points.at(i));
    stream_write_uint(out, static_cast<unsigned>(stroke->points.size()));
    for (int i = 0; i < stroke->points.size(); ++i)
        write_pen_point(out, stroke->points.at(i));
    // The stroke keeps red, green, blue; the file blue, green, red.
    stream_write_ushort(out, stroke->color[2]);
    stream_write_ushort(out, stroke->color[1]);
    stream_write_ushort(out, stroke->color[0]);
    if (stroke->brush) {
        write_brush_delta(out, stroke->brush, previous);
    } else {
        c_brush start_values;
        write_brush_delta(out, &start_values, previous);
    }
    write_vec_path(out, stroke->path);
}

void write_pen_point(c_write_stream& out, const c_pen_point* point)
{
    stream_write_float(out, static_cast<float>(point->x));
    stream_write_float(out, static_cast<float>(point->y));
    stream_write_float(out, static_cast<float>(point->pressure));
    stream_write_uchar(out, point->flag);
}

void write_brush_delta(c_write_stream& out, const c_brush* brush, const c_brush* previous)
{
    const c_brush_mgr& mgr = require_brush_mgr();
    if (!previous || brush->size != previous->size) {
        stream_write_uchar(out, TAG_SIZE);
        stream_write_float(out, static_cast<float>(brush->size));
    }
    if (!previous || brush->blend_name != previous->blend_name) {
        stream_write_uchar(out, TAG_BLEND);
        write_text(out, brush->blend_name);
    }
    if (!previous || brush->pressure_flags != previous->pressure_flags) {
        stream_write_uchar(out, TAG_PRESSURE_MODE);
        stream_write_uint(out, static_cast<unsigned>(brush->pressure_flags));
    }
    if (!previous || brush->antialias != previous->antialias) {
        stream_write_uchar(out, TAG_ANTIALIAS);
        stream_write_uchar(out, brush->antialias ? 1 : 0);
    }
    if (!previous || brush->mix_mode != previous->mix_mode) {
        stream_write_uchar(out, TAG_MIX_MODE);
        stream_write_uint(out, static_cast<unsigned>(brush->mix_mode));
    }
    const ptrvector<c_brush_param_info_s>& texts = mgr.string_params();
    for (int i = 0; i < texts.size(); ++i) {
        const int id = texts.at(i)->id;
        const std::string text = brush->get_string_param(id);
        if (!previous || text != previous->get_string_param(id)) {
            stream_write_uchar(out, id);
            write_text(out, text);
        }
    }
    const ptrvector<c_brush_param_info>& params = mgr.params();
    for (int i = 0; i < params.size(); ++i)
        write_numeric(out, *brush, *params.at(i));
    stream_write_uchar(out, TAG_END);
    write_reference(out, brush->tip, previous ? previous->tip : nullptr, previous != nullptr);
    write_reference(out, brush->texture, previous ? previous->texture : nullptr, previous != nullptr);
}

void write_vec_path(c_write_stream& out, const vec::Path* path)
{
    stream_write_uchar(out, path ? 1 : 0);
    if (!path)
        return;
    stream_write_uint(out, static_cast<unsigned>(path->items.size()));
    for (int i = 0; i < path->items.size(); ++i) {
        const vec::c_path_item* item = path->items.at(i);
        const double values[] = {item->anchor.x,
                                 item->anchor.y,
                                 item->in.x,
                                 item->in.y,
                                 item->out.x,
                                 item->out.y,
                                 item->pressure,
                                 item->segment_pressure[0],
                                 item->segment_pressure[1],
                                 item->segment_pressure[2]};
        for (double v : values)
            stream_write_float(out, static_cast<float>(v));
        stream_write_uchar(out, item->draw);
    }
}

// ---- Reading -----------------------------------------------------------------------------

namespace {

// The strokes of a stroke file, read whole and checked, then handed to the layer `target` gives
// and painted there.  False, with no layer asked for, for a later version or a stroke whose
// brush type the engine does not paint (a file of a later version, or damage): nothing of such
// a file could be shown.  A file that does not start with the magic is not a stroke file at
// all, and is refused as damaged.
bool read_strokes_into(c_read_stream& in, CPicture* picture, const std::function<Layer*()>& target)
{
    if (!picture)
        throw "error";
    char magic[4];
    in.read(magic, 4);
    if (std::memcmp(magic, VEC_STROKE_MAGIC, 4) != 0)
        damaged();
    if (stream_read_int(in) > VEC_STROKE_VERSION) {
        show_message(VEC_STROKE_NEWER_TEXT, 0);
        return false;
    }
    const double w = stream_read_uint(in);
    const double h = stream_read_uint(in);
    // A stored side of 0 would make every scale infinite.
    if (w == 0 || h == 0)
        damaged();
    const double W = picture->width, H = picture->height;
    const double sx = W / w, sy = H / h;
    const double s = std::sqrt((W * H) / (w * h));
    const int n = read_count(in, MIN_STROKE_BYTES);

    // Everything is read before the layer sees any of it.
    c_read_strokes read;
    const c_brush* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<c_pen_points> stroke(new c_pen_points);
        read_vec_stroke(stroke.get(), previous, sx, sy, in);
        previous = stroke->brush;
        read.strokes.push_back(stroke.release());
    }
    // A stroke the engine would paint without a brush type leaves no picture and no stroke.
    if (const BrushEngine* engine = get_app_brush_engine())
        for (const c_pen_points* stroke : read.strokes)
            if (!engine->find_brush_type(stroke->brush->param_slots[BP_BRUSH_TYPE].i)) {
                show_message(VEC_STROKE_NEWER_TEXT, 0);
                return false;
            }

    Layer* layer = target();
    if (!layer)
        throw "error";
    // A stroke that inherited its size took the unscaled value, so each size is scaled once.
    for (c_pen_points* stroke : read.strokes)
        stroke->brush->set_size(stroke->brush->size * s, false);
    for (c_pen_points*& stroke : read.strokes) {
        Layer::add_vector_stroke(layer, stroke);
        stroke = nullptr;
    }
    replay_vec_strokes(layer);
    return n > 0;
}

// The file opened and read as read_strokes_into does; a damaged file shows its message.
bool load_strokes_into(const std::string& path, CPicture* picture, const std::function<Layer*()>& target)
{
    c_read_stream in(new t_file_stream(path, 0));
    try {
        return read_strokes_into(in, picture, target);
    } catch (const char* e) {
        if (std::strcmp(e, "load error") != 0)
            throw;
        show_message(damaged_text(path), 0);
        return false;
    }
}

} // namespace

bool load_vec_strokes(const std::string& path, CPicture* picture, Layer* layer)
{
    if (!layer)
        throw "error";
    return load_strokes_into(path, picture, [layer] { return layer; });
}

bool load_vec_strokes_as_layer(const std::string& path, CPicture* picture, const std::function<Layer*()>& make_layer)
{
    return load_strokes_into(path, picture, make_layer);
}

bool read_vec_stroke_body(c_read_stream& in, CPicture* picture, Layer* layer)
{
    if (!layer)
        throw "error";
    return read_strokes_into(in, picture, [layer] { return layer; });
}

void read_vec_stroke(c_pen_points* stroke, const c_brush* previous, double sx, double sy, c_read_stream& in)
{
    ptrvector<c_pen_point>* lists[] = {&stroke->key_points, &stroke->points};
    for (ptrvector<c_pen_point>* list : lists) {
        const int count = read_count(in, VEC_POINT_BYTES);
        for (int i = 0; i < count; ++i)
            list->push_back(read_pen_point(in, sx, sy));
    }
    const std::uint16_t blue = static_cast<std::uint16_t>(stream_read_short(in));
    const std::uint16_t green = static_cast<std::uint16_t>(stream_read_short(in));
    const std::uint16_t red = static_cast<std::uint16_t>(stream_read_short(in));
    stroke->color[0] = red;
    stroke->color[1] = green;
    stroke->color[2] = blue;
    stroke->brush = new c_brush;
    read_brush_delta(stroke->brush, previous, in);
    if (static_cast<signed char>(stream_read_char(in)) == 1)
        stroke->path = read_vec_path(sx, sy, in);
    stroke->update_bounds();
}

c_pen_point* read_pen_point(c_read_stream& in, double sx, double sy)
{
    const double x = read_finite(in) * sx;
    const double y = read_finite(in) * sy;
    const double pressure = read_finite(in);
    std::unique_ptr<c_pen_point> point(new c_pen_point(x, y, pressure, 0.0));
    point->flag = stream_read_uchar(in);
    return point.release();
}

void read_brush_delta(c_brush* brush, const c_brush* previous, c_read_stream& in)
{
    c_brush_mgr& mgr = require_brush_mgr();
    if (previous)
        brush->copy_params(*previous);
    for (;;) {
        const int tag = stream_read_uchar(in);
        if (tag == TAG_END)
            break;
        switch (tag) {
        case TAG_SIZE:
            brush->size = read_finite(in);
            break;
        case TAG_BLEND:
            brush->set_blend_name(read_text(in), false);
            break;
        case TAG_PRESSURE_MODE:
            brush->pressure_flags = static_cast<int>(stream_read_uint(in));
            break;
        case TAG_ANTIALIAS:
            brush->antialias = stream_read_uchar(in) != 0 ? 1 : 0;
            break;
        case TAG_MIX_MODE:
            brush->set_mix_mode(static_cast<int>(stream_read_uint(in)), false);
            break;
        default:
            if (const c_brush_param_info* info = mgr.find_param(tag))
                read_numeric(in, *brush, *info);
            else if (mgr.find_string_param(tag))
                brush->set_string_param(tag, read_text(in));
            else
                damaged(); // the width of an unknown value is unknown
        }
    }
    read_reference(in, brush->tip, [&](const std::string& name, const std::string& folder) {
        return mgr.find_tip_bitmap(name, folder);
    });
    read_reference(in, brush->texture, [&](const std::string& name, const std::string& folder) {
        return mgr.find_texture(name, folder);
    });
}

vec::Path* read_vec_path(double sx, double sy, c_read_stream& in)
{
    const int count = read_count(in, VEC_PATH_NODE_BYTES);
    std::unique_ptr<vec::Path> path(new vec::Path);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<vec::c_path_item> item(new vec::c_path_item);
        item->anchor.x = read_finite(in) * sx;
        item->anchor.y = read_finite(in) * sy;
        item->in.x = read_finite(in) * sx;
        item->in.y = read_finite(in) * sy;
        item->out.x = read_finite(in) * sx;
        item->out.y = read_finite(in) * sy;
        item->pressure = read_finite(in);
        for (double& p : item->segment_pressure)
            p = read_finite(in);
        item->draw = stream_read_uchar(in);
        path->items.push_back(item.release());
    }
    return path.release();
}

// ---- Painting again ----------------------------------------------------------------------

void replay_vec_strokes(Layer* layer)
{
    if (!layer)
        return;
    CPicture* picture = dynamic_cast<CPicture*>(layer->picture());
    if (!picture)
        throw "error";
    ptrvector<c_pen_points> strokes;
    strokes.swap(layer->strokes);
    ColorMgr* colors = get_color_mgr();
    c_brush_mgr* brushes = get_brush_mgr();
    const Rgb saved_color = colors ? colors->get_rgb() : Rgb();
    c_brush* saved_brush = brushes ? brushes->get_current_brush() : nullptr;
    const auto restore = [&] {
        if (brushes)
            brushes->set_current_brush(saved_brush, false);
        if (colors)
            colors->set_rgb(saved_color);
    };
    int next = 0;
    try {
        for (; next < strokes.size(); ++next) {
            c_pen_points* stroke = strokes.at(next);
            if (!stroke)
                continue;
            if (colors)
                colors->set_rgb(Rgb(stroke->color[0] >> 8, stroke->color[1] >> 8, stroke->color[2] >> 8));
            if (brushes && stroke->brush)
                brushes->set_current_brush(stroke->brush, false);
            // The painting makes the stroke's picture anew: the old one leaves the layer.
            if (c_vec_object* old = stroke->vec_object) {
                stroke->vec_object = nullptr;
                layer->remove_vec_object(old);
                delete old;
            }
            // The painting leaves no undo record: the one the picture hands back goes at once.
            delete picture->apply_vector_stroke(get_app_brush_engine(), layer, stroke);
        }
    } catch (...) {
        give_back(layer, strokes, next);
        restore();
        throw;
    }
    // The strokes are back in the layer, in their order; the local list lets go of them.
    strokes.resize(0);
    restore();
}

} // namespace paint
