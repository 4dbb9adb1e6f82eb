// The command bracket of one action on a picture: while it lives, the picture's current command
// is the id, so that the edits made meanwhile belong to that command.
#pragma once

namespace paint {

class CPicture;

// Opens the bracket (nothing for a null picture or id 0) and closes it when it goes.
class c_pic_set_cmd {
public:
    c_pic_set_cmd(CPicture* picture, int id);
    virtual ~c_pic_set_cmd();
    c_pic_set_cmd(const c_pic_set_cmd&) = delete;
    c_pic_set_cmd& operator=(const c_pic_set_cmd&) = delete;

    int id;
    CPicture* picture;
};

} // namespace paint
