/*
 * Copies and frees path records. Each destructor deletes its items through delete_all, since a
 * ptrvector going out of scope drops only the pointers.
 */
#include "foundation/path_records.h"

namespace paint {

SubPath::~SubPath()
{
    delete_all(items);
}

SubPath* SubPath::clone() const
{
    SubPath* copy = new SubPath;
    // Flag and items are copied; the clone shares no item.
    copy->flag = flag;
    for (int i = 0; i < items.size(); ++i)
        copy->items.push_back(new c_path_item(*items.at(i)));
    return copy;
}

Path::~Path()
{
    delete_all(sub_paths);
}

Path* new_path()
{
    return new Path;
}

void delete_path(Path* path)
{
    delete path;
}

void delete_sub_path(SubPath* sub_path)
{
    delete sub_path;
}

} // namespace paint

vec::Path::~Path()
{
    delete_all(items);
}
