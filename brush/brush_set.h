// A brush set: a named group of custom brushes with the tool it belongs to, kept in the brush
// manager's list in panel order. It owns its brushes and the settings map of its file.
//
// The file ("\config\brushset0" + index + ".cfg" under the program folder) holds "name",
// "tool" and brush i's record under the prefix "brush[i]" (brush/brush_records.h). The map
// keeps what the file held while the program runs, so entries that no step rewrites are
// written back as they were read.
#pragma once

#include "brush/brush.h"
#include "foundation/ptrvector.h"

#include <memory>
#include <string>

namespace paint {

class c_config_file;

// The brushes of every set the manager makes.
constexpr int BRUSHES_PER_SET = 40;
// The range of the brush-set count (setting 30540, brushes_per_set), read once at start-up.
constexpr int BRUSH_SETS_MIN = 10;
constexpr int BRUSH_SETS_MAX = 40;

class c_brush_set {
public:
    // Name and tool empty, `count` brushes with their start values, an empty map.
    explicit c_brush_set(int count);
    virtual ~c_brush_set();
    c_brush_set(const c_brush_set&) = delete;
    c_brush_set& operator=(const c_brush_set&) = delete;

    // Reads the file into the map (a missing or unreadable file leaves the map as it is), then
    // the name, the tool and every brush from it; absent keys and values that are not numbers
    // keep what the set holds (a debug line names the file and the key of such a value).
    void load(const std::string& path);
    // Writes the name, the tool and every brush into the map and the map to the file.
    // Passes on the file's errors.
    void save(const std::string& path);
    // Brush i from or into the map; nothing for an index the set does not hold.
    void load_brush(int i);
    void save_brush(int i);

    std::string name;
    std::string tool_text;
    // Owned.
    ptrvector<c_custom_brush> brushes;

private:
    std::unique_ptr<c_config_file> file_;
};

// The file of the set at the index, under the program folder.
std::string brush_set_file(int index);

} // namespace paint
