/*
 * Ties listener registration to object lifetime, and copies a 24-bit bitmap into a Qt image.
 */
#include "ui/widgets/base/listeners.h"

#include "foundation/dib.h"

#include <QImage>

QAppListener::QAppListener()
{
    if (paint::client_registry().app_object_exists())
        app_add_listener(this);
}

QAppListener::~QAppListener()
{
    // Asked again here, because the application object may have come or gone since the constructor
    // ran.
    if (paint::client_registry().app_object_exists())
        app_remove_listener(this);
}

QColorListener::QColorListener()
{
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->add_listener(this);
}

QColorListener::~QColorListener()
{
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->remove_listener(this);
}

QImage* qimage_from_rgb24(const paint::c_dib24_base* bitmap)
{
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 || !bitmap->bits)
        return nullptr;
    auto* image = new QImage(bitmap->width, bitmap->height, QImage::Format_RGB888);
    if (image->isNull()) {
        delete image;
        return nullptr;
    }
    // Both row pointers are fetched anew for each row, since image rows are padded to four bytes:
    // five pixels take 15 bytes of a 16-byte row.
    for (int y = 0; y < bitmap->height; ++y) {
        const unsigned char* from = bitmap->pixel(0, y);
        unsigned char* to = image->scanLine(y);
        for (int x = 0; x < bitmap->width; ++x, from += 3, to += 3) {
            // The outer bytes swap places: 10, 20, 30 is stored as 30, 20, 10.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return image;
}
