// The picture's paths: the guide path, the tool path and the named paths, and telling the
// listeners which path segments are shown.  Not built yet: every operation throws.
#include "document/picture.h"

#include "document/pic_unbuilt.h"

namespace paint {

void Pic::notify_segment_changed2(c_path_item*, c_path_item*, int, int) { unbuilt(); }
void Pic::notify_sub_path_shown(SubPath*, int, bool) { unbuilt(); }
void Pic::notify_path_shown(Path*, int, bool) { unbuilt(); }
void Pic::begin_named_sub_path() { unbuilt(); }
Path* Pic::new_guide_path() { unbuilt(); }
void Pic::remove_guide_sub_path() { unbuilt(); }
void Pic::add_guide_sub_path(SubPath*) { unbuilt(); }
void Pic::begin_guide_sub_path() { unbuilt(); }
Path* Pic::new_tool_path() { unbuilt(); }
void Pic::begin_tool_sub_path() { unbuilt(); }
void Pic::set_tool_sub_path(SubPath*) { unbuilt(); }
void Pic::set_current_named_path(Path*) { unbuilt(); }
int Pic::named_path_count() { unbuilt(); }
Path* Pic::named_path_at(int) { unbuilt(); }

} // namespace paint
