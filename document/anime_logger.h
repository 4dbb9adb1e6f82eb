// The painting recorder of a picture: the sequence of brush-engine operations applied to the
// picture, kept so that it can be played back.
#pragma once

#include "foundation/ptrvector.h"

namespace paint {

// One recorded operation.
class c_anime_cmd {
public:
    virtual ~c_anime_cmd() = default;
};

// A stroke being recorded; it joins the command list when it ends.
class cac_stroke : public c_anime_cmd {
};

class c_anime_logger {
public:
    // An empty recorder: no command, no open stroke.
    c_anime_logger() = default;
    // Deletes the recorded commands and the open stroke.
    virtual ~c_anime_logger();
    c_anime_logger(const c_anime_logger&) = delete;
    c_anime_logger& operator=(const c_anime_logger&) = delete;

    ptrvector<c_anime_cmd> commands; // owned, in recording order
    cac_stroke* open_stroke = nullptr; // owned while open
};

} // namespace paint
