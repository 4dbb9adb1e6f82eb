// The application's message box: the one box that carries the product title as caption.  The
// box itself is the program's (`c_program_seam::message_box`); tests install one that records.
#pragma once

#include "seams/app/program_seam.h"

#include <string>

namespace paint {
// "Quorvel", or "Ashquor" in the grayscale edition.
inline const char* product_title()
{
    return QV_GRAY ? "Ashquor" : "Quorvel";
}
} // namespace paint

// Shows the text with the product title as caption; style 0 is a plain OK box.  Answers the
// button chosen (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7), 0 when no box was shown.
inline int show_message(const std::string& text, int flags)
{
    return paint::program_seam().message_box(paint::product_title(), text, flags);
}

// The own toolkit's message box, which carries the caption it is given (empty or a caption of
// its own) instead of the product title.
inline int show_toolkit_message(const std::string& text, const std::string& caption, int flags)
{
    return paint::program_seam().message_box(caption, text, flags);
}
