// The vector stroke file (".kv"): the pen strokes of one vector layer, read into a vector layer
// of a picture of any size and painted again there through the brush engine.
//
// Everything is little-endian; fields follow each other without gaps:
//   header   "kvec", u32 version 1, u32 width and u32 height of the picture written from,
//            u32 stroke count, then the strokes in the order of the layer's list;
//   stroke   u32 key point count and the key points, u32 dense point count and the dense
//            points, u16 blue, green and red, the brush record, u8 path flag (1: a path
//            follows);
//   point    f32 x, f32 y, f32 pressure, u8 flag (13 bytes; the time is not kept);
//   path     u32 node count, then per node f32 anchor x and y, in x and y, out x and y, the
//            pressure and three segment pressures, u8 draw flag (41 bytes);
//   brush    the differences from the previous stroke's brush as tagged values (below), the
//            end tag 255, then a tip marker and a texture marker (0: as the previous brush,
//            1: a name and a folder follow, 255: none).
// A string is an i32 byte count and the bytes: CP932 when every character has a CP932 form,
// else UTF-8 (read back as UTF-8 when the bytes are valid UTF-8, else as CP932).
//
// A brush record holds the size (tag 1, f32), the blend mode name (8), the pressure mode (10,
// u32), antialias (11, u8) and the mix mode (15, u32) when they differ from the previous brush
// (always for the first stroke), then the pressure curves (tags 201 to 205) that differ, then
// every numeric parameter of the brush manager's registry in registry order (tag and 4 or 8
// bytes by its storage kind).
//
// Reading scales x by W / w, y by H / h and brush sizes by the square root of (W H) / (w h),
// with w x h the stored size and W x H the picture's.  A file is read whole before anything
// reaches the layer: a damaged or truncated file adds nothing.  GUI thread only.
#pragma once

#include <functional>
#include <string>

class c_read_stream;
class c_write_stream;

namespace vec {
class Path;
}

namespace paint {

class CPicture;
class Layer;
class c_brush;
class c_pen_point;
class c_pen_points;

// The file's first four bytes and its version.
constexpr char VEC_STROKE_MAGIC[] = "kvec";
constexpr int VEC_STROKE_VERSION = 1;
// Bytes of a stored point and of a stored path node.
constexpr int VEC_POINT_BYTES = 13;
constexpr int VEC_PATH_NODE_BYTES = 41;

// The message shown for a file of a later version.
extern const char* const VEC_STROKE_NEWER_TEXT;

// ---- Writing ----
// Writes the layer's strokes through the safe-save writer, keeping a backup as the options
// "create_bak_file" and "bak_file_folder" say; true once the file is in place.  A failed write
// throws ("open error", "error", or "save brush error" for a registry entry of a storage kind
// the file cannot hold) and leaves the previous file as it was.  Needs a brush manager.
bool save_vec_strokes(const std::string& path, CPicture* picture, Layer* layer);
// The header with the picture's size and every stroke, each against the one before.
void write_vec_stroke_body(c_write_stream& out, CPicture* picture, Layer* layer);
// One stroke record; `previous` is the brush the record before carried (null for the first).
// A stroke without a brush is written with a brush of start values.
void write_vec_stroke(c_write_stream& out, const c_pen_points* stroke, const c_brush* previous);
void write_pen_point(c_write_stream& out, const c_pen_point* point);
void write_brush_delta(c_write_stream& out, const c_brush* brush, const c_brush* previous);
// The path flag and, for a stroke with a path, the path.
void write_vec_path(c_write_stream& out, const vec::Path* path);

// ---- Reading ----
// Reads the file into the layer (which should be the picture's current vector layer, where the
// brush engine paints) and paints the new strokes: true when strokes were added.  A later
// version, or a stroke whose brush type the application's brush engine does not paint, shows
// VEC_STROKE_NEWER_TEXT; a file with a wrong magic, or a damaged or truncated one, shows the
// file's name with what is wrong.  A refused file leaves the layer as it was.  A file that
// cannot be opened throws "open error".
bool load_vec_strokes(const std::string& path, CPicture* picture, Layer* layer);
// The same into the layer `make_layer` makes, which it asks for only once the file has been read
// whole and found paintable: a refused file makes no layer.
bool load_vec_strokes_as_layer(const std::string& path, CPicture* picture, const std::function<Layer*()>& make_layer);
// Reads the header and every stroke, then appends the strokes to the layer, scales their
// brush sizes and paints them again; false (nothing read, the message shown) for a later
// version or a brush type the engine does not paint.  Throws "load error", with the layer
// untouched, for a wrong magic and for damaged data: a read past the end, a count or length
// beyond the bytes left, a stored width or height of 0, a value that is not finite, or an
// unknown brush tag.
bool read_vec_stroke_body(c_read_stream& in, CPicture* picture, Layer* layer);
void read_vec_stroke(c_pen_points* stroke, const c_brush* previous, double sx, double sy, c_read_stream& in);
// A new point scaled by (sx, sy), time 0.
c_pen_point* read_pen_point(c_read_stream& in, double sx, double sy);
// Starts from a copy of the previous brush (when there is one), then takes the record's values.
void read_brush_delta(c_brush* brush, const c_brush* previous, c_read_stream& in);
// A new path, every point scaled by (sx, sy).
vec::Path* read_vec_path(double sx, double sy, c_read_stream& in);

// ---- Painting again ----
// Paints every stroke of the layer again, in order, each with its own brush and colour, through
// the layer's picture and the application's brush engine; no undo record stays.  The current
// brush and colour are put back afterwards, also when a stroke fails (the strokes not yet
// painted then return to the layer).
void replay_vec_strokes(Layer* layer);

} // namespace paint
