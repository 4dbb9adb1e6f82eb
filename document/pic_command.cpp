/*
 * Sets a picture's command for the length of a scope, then resets it to 0.
 */
#include "document/pic_command.h"

#include "document/picture.h"

namespace paint {

c_pic_set_cmd::c_pic_set_cmd(CPicture* p, int i) : id(i), picture(p)
{
    if (picture && id)
        picture->set_command(id, nullptr);
}

c_pic_set_cmd::~c_pic_set_cmd()
{
    // Passes 0, not the command that was set before.
    if (picture && id)
        picture->set_command(0, nullptr);
}

} // namespace paint
