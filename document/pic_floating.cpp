// Floating selection and clips: lifting the selected pixels into a floating object, moving and
// committing it, copying, cutting, erasing and pasting.  Not built yet: every operation throws.
#include "document/picture.h"

#include "document/pic_unbuilt.h"

namespace paint {

void Pic::float_selection() { unbuilt(); }
void Pic::commit_floating()
{
    if (!floating)
        return; // nothing floats: nothing to commit
    unbuilt();
}
void Pic::move_floating(int, int) { unbuilt(); }
ClipObject* Pic::copy_selection() { unbuilt(); }
ClipObject* Pic::cut_selection() { unbuilt(); }
Layer* Pic::paste_as_layer(ClipObject*) { unbuilt(); }
void Pic::erase_selection() { unbuilt(); }
void Pic::commit_floating_copy() { unbuilt(); }

} // namespace paint
