// The picture's paths: the guide path, the tool path and the named paths, and telling the
// listeners which path segments are shown.
#include "document/picture.h"

#include "document/pic_listener.h"
#include "foundation/path_records.h"

#include <memory>

namespace paint {

// ---- Telling the listeners -----------------------------------------------------------------------

void Pic::notify_segment_changed2(c_path_item* item, c_path_item* next, int flag1, int flag2)
{
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_segment_changed(item, next, flag1, flag2);
}

void CPicture::notify_segment_changed(SubPath* sub_path, int index, int mode, int flag)
{
    // A segment joins items index and index + 1, so the last item starts none: with 4 items,
    // indexes 0 to 2 pass and 3 is dropped without a call.
    if (!sub_path || index < 0 || index + 1 >= sub_path->items.size())
        return;
    notify_segment_changed2(sub_path->items.at(index), sub_path->items.at(index + 1), mode, flag);
}

void Pic::notify_sub_path_shown(SubPath* sub_path, int mode, bool last)
{
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_sub_path_shown(sub_path, mode, last);
}

void Pic::notify_path_shown(Path* path, int mode, bool last)
{
    if (!path)
        return;
    const int n = path->sub_paths.size();
    // The caller's last goes only with the final sub-path: three sub-paths shown with last true
    // give false, false, true. A path without sub-paths makes no call at all.
    for (int i = 0; i < n; ++i)
        notify_sub_path_shown(path->sub_paths.at(i), mode, last && i == n - 1);
}

// ---- Named paths -----------------------------------------------------------------------------------

Path* Pic::add_named_path(std::string name)
{
    // The unique_ptr owns the path until the list holds it, so an exception from push_back frees
    // it.
    std::unique_ptr<Path> path(new_path());
    path->name = std::move(name);
    named_paths.push_back(path.get());
    Path* added = path.release();
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_path_added(added);
    return added;
}

void Pic::delete_named_path(Path* path)
{
    // None, or a path that is not (or no longer) one of ours: the list stays as it is.
    if (!path || named_paths.index_of(path) < 0)
        return;
    // Listeners learn of it as the current path going; nothing keeps a pointer to it after.
    if (path == current_named_path)
        set_current_named_path(nullptr);
    // begin_named_sub_path reuses this pointer while it is set, so it must not outlive the path.
    if (path == temp_named_path)
        temp_named_path = nullptr;
    named_paths.remove(path);
    delete path;
}

void Pic::set_current_named_path(Path* path)
{
    // Setting the same path again keeps the current sub-path and tells no one.
    if (path == current_named_path)
        return;
    Path* old = current_named_path;
    current_named_path = path;
    // The sub-path belonged to the old path. Both fields change before the calls, so a listener
    // that reads them sees the new state.
    current_named_sub_path = nullptr;
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_current_path_changed(path, old);
}

int Pic::named_path_count()
{
    return named_paths.size();
}

Path* Pic::named_path_at(int index)
{
    return index >= 0 && index < named_paths.size() ? named_paths.at(index) : nullptr;
}

void Pic::begin_named_sub_path()
{
    // With no current path, the sub-path goes into a path named "temp", made on first need and
    // used again until it is deleted.
    if (!current_named_path) {
        if (!temp_named_path)
            temp_named_path = add_named_path("temp");
        set_current_named_path(temp_named_path);
    }
    std::unique_ptr<SubPath> sub(new SubPath);
    current_named_path->sub_paths.push_back(sub.get());
    current_named_sub_path = sub.release();
}

// ---- Guide path ------------------------------------------------------------------------------------

Path* Pic::new_guide_path()
{
    // Made first: if new_path throws, the old guide path and its current sub-path are still in
    // place.
    Path* fresh = new_path();
    current_guide_sub_path = nullptr;
    delete_path(guide_path);
    guide_path = fresh;
    return guide_path;
}

void Pic::begin_guide_sub_path()
{
    std::unique_ptr<SubPath> sub(new SubPath);
    guide_path->sub_paths.push_back(sub.get());
    current_guide_sub_path = sub.release();
}

void Pic::add_guide_sub_path(SubPath* sub_path)
{
    if (!sub_path)
        return;
    // The guide path gets its own clone, so the caller keeps the sub-path it passed.
    std::unique_ptr<SubPath> copy(sub_path->clone());
    guide_path->sub_paths.push_back(copy.get());
    current_guide_sub_path = copy.release();
}

void Pic::remove_guide_sub_path()
{
    if (!current_guide_sub_path)
        return;
    // Taken off the list before it is deleted, so the guide path keeps no dangling pointer. No
    // other sub-path becomes current.
    guide_path->sub_paths.remove(current_guide_sub_path);
    delete_sub_path(current_guide_sub_path);
    current_guide_sub_path = nullptr;
}

void CPicture::set_perspective_grid(Grid* grid)
{
    // The picture deletes the grid it replaces; without this test, setting the same grid again
    // would delete it and keep the dead pointer.
    if (grid == perspective_grid)
        return;
    delete perspective_grid;
    perspective_grid = grid;
}

// ---- Tool path -------------------------------------------------------------------------------------

Path* Pic::new_tool_path()
{
    Path* fresh = new_path();
    // A current sub-path the picture took over outside the list goes with the old path.
    if (current_tool_sub_path && tool_path->sub_paths.index_of(current_tool_sub_path) < 0)
        delete_sub_path(current_tool_sub_path);
    current_tool_sub_path = nullptr;
    delete_path(tool_path);
    tool_path = fresh;
    return tool_path;
}

void Pic::begin_tool_sub_path()
{
    std::unique_ptr<SubPath> sub(new SubPath);
    tool_path->sub_paths.push_back(sub.get());
    current_tool_sub_path = sub.release();
}

void Pic::set_tool_sub_path(SubPath* sub_path)
{
    if (sub_path && sub_path == current_tool_sub_path)
        return; // already current: erasing it would delete what the caller hands over
    if (current_tool_sub_path) {
        SubPath* old = current_tool_sub_path;
        // Listeners are told while the old sub-path is still alive, since they receive the pointer
        // itself.
        notify_sub_path_shown(old, SUB_PATH_ERASE, true);
        tool_path->sub_paths.remove(old);
        current_tool_sub_path = nullptr;
        delete_sub_path(old);
    }
    if (sub_path) {
        // The sub-path is now the picture's to delete but is not put in tool_path's list, which is
        // why new_tool_path looks for it there.
        current_tool_sub_path = sub_path;
        notify_sub_path_shown(sub_path, SUB_PATH_DRAW, true);
    }
}

} // namespace paint
