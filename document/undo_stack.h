// Free functions over a picture's undo history.
#pragma once

namespace paint {

class CPicture;
class Pic;

// Pic::is_unmodified; used by auto-save.
bool is_pic_unmodified(const Pic* picture);
// The same for a picture interface pointer; false when it is not a Pic.  Used by the main
// window and the document tabs for the title mark and the close prompt.
bool is_picture_unmodified2(CPicture* picture);

} // namespace paint
