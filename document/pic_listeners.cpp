// The picture's listeners: registered in order, called in that order by the operations that
// change what they show.
#include "document/picture.h"

#include "document/pic_listener.h"

namespace paint {

void Pic::add_listener(PicListener* listener)
{
    listeners.push_back(listener);
}

void Pic::remove_listener(PicListener* listener)
{
    listeners.remove(listener);
}

int Pic::listener_count()
{
    return listeners.size();
}

PicListener* Pic::listener_at(int index)
{
    return listeners.at(index);
}

void pic_add_listener(CPicture* picture, PicListener* listener)
{
    if (picture && listener)
        picture->add_listener(listener);
}

void pic_remove_listener(CPicture* picture, PicListener* listener)
{
    if (picture && listener)
        picture->remove_listener(listener);
}

} // namespace paint
