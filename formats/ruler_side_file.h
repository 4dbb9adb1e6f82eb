// The ruler side file: the rulers of a picture (its RulerSet), which the PSD format has no
// place for, kept in a small file beside the image, in the folder "qvdata" with "ex" appended
// to the image's file name (C:\pics\cover.psd keeps C:\pics\qvdata\cover.psdex).  No command
// writes or reads it.
//
// Layout: "qvex", the version 1 as a big-endian u32, tagged blocks, and an end tag (the empty
// string).  Strings are a little-endian 32-bit byte count and the bytes; other integers are
// big-endian.  A block is its tag string, the big-endian u32 length of its body and the body.
// The "ruler" block's body is the ruler count (big-endian u32), then per ruler its name, its
// definition and an empty string.  Other blocks are skipped by their length.
#pragma once

#include <string>

class c_read_stream;
class c_write_stream;

namespace paint {

class CPicture;
class Pic;

// Writes the side file when side_file_wanted says so, through a safe save (the previous side
// file stays until the new one is complete), creating the side folder (one level) when it is
// missing.  A failure shows "追加データ保存エラー".
void save_side_file(CPicture* picture, const std::string& image_path);
// Reads the side file when it exists and appends its rulers to the picture's set without
// notifying anyone.  A damaged file (wrong magic, cut short, a length beyond its end) shows
// "追加データ読み込みエラー" and adds no ruler; a newer version adds none and shows nothing.
void load_side_file(CPicture* picture, const std::string& image_path);

// The whole file; false for a null picture or stream.  Throws what the stream throws.
bool save_qvex(Pic* picture, c_write_stream* out);
bool save_qvex_picture(CPicture* picture, c_write_stream* out);
// Appends the rulers of the stream to the picture's set once the whole file has been read;
// throws "load error" for a damaged file, leaving the set as it was.
void load_qvex(Pic* picture, c_read_stream* in);

// False for anything but a Pic; true when the side file exists or the picture has rulers.
bool side_file_wanted(CPicture* picture, const std::string& image_path);
// The image's folder (with a trailing backslash) followed by "qvdata\".
std::string side_folder_path(const std::string& image_path);
// The side folder, the image's file name and "ex".
std::string side_file_path(const std::string& image_path);

} // namespace paint
