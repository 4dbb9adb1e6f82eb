// Brushes as settings entries: a brush record is a group of "key=value" entries of a settings
// map, every key starting with one prefix ("brush[3]" for the tool brush of slot 3, "b" for a
// brush text). Numeric parameters are stored as P ".n" and the id, in registry order; the
// curves, the tool, layer and colour texts, the name (".n100"), size, blend name, pressure
// flags, antialias and mix mode follow.
//
// Reading takes every field's present value as its default, so a missing key keeps the field,
// and a value that is not a number is skipped the same way (with a debug line). Without a
// brush manager the routines write "save brush error" or "load brush error" and change nothing.
#pragma once

#include <string>

namespace paint {

class c_brush;
class c_custom_brush;
class c_config_file;

void save_brush(c_config_file& map, const std::string& prefix, const c_brush& brush);
void load_brush(const c_config_file& map, const std::string& prefix, c_brush& brush);
// The record plus ".bitmap_file", ".bitmap_folder", ".texture_file" and ".texture_folder" as
// the custom brush names them; reading does not look the names up.
void save_custom_brush(c_config_file& map, const std::string& prefix, const c_custom_brush& brush);
void load_custom_brush(const c_config_file& map, const std::string& prefix, c_custom_brush& brush);
// The record plus the names and folders of the brush's tip and texture; reading binds them
// again (a name the library lacks leaves the brush without it, an empty name keeps what the
// brush has) and picks the kernels from the blend name and mix mode read.
void save_tool_brush(c_config_file& map, const std::string& prefix, const c_brush& brush);
void load_tool_brush(const c_config_file& map, const std::string& prefix, c_brush& brush);

// Applies a brush text ("b.n2=33|b.n6=0|..." ; pieces end at "|", CR, LF or CR LF) to the
// current brush: keys the text lacks take their start values, the tip and texture are bound
// by name, and the brush widgets hear 999. Nothing without a current brush.
void apply_brush_params_text(const std::string& text);

} // namespace paint
