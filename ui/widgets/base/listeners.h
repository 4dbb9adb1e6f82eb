// The listener bases through which widgets follow the application and the colour model, and the
// conversion of a 24-bit bitmap into a Qt image.
//
// A widget derives the Qt widget first and a listener base second, and overrides the
// notifications it needs.  QAppListener registers with the application's listener list when it
// is made and leaves it when it goes; while no application object exists it registers nowhere
// (a listener made before the application object hears nothing from it).  QColorListener does
// the same with the colour model, while one exists.
#pragma once

#include "seams/app/app_clients.h"
#include "foundation/dib_fwd.h"
#include "color/color_mgr.h"

class QImage;

class QAppListener : public paint::AppListener {
public:
    QAppListener();
    virtual ~QAppListener();
    QAppListener(const QAppListener&) = delete;
    QAppListener& operator=(const QAppListener&) = delete;
};

class QColorListener : public paint::ColorListener {
public:
    QColorListener();
    virtual ~QColorListener();
    QColorListener(const QColorListener&) = delete;
    QColorListener& operator=(const QColorListener&) = delete;
};

// A new RGB888 image (owned by the caller) of the bitmap's pixels, top row first; null for a
// null bitmap or one of width or height 0.
QImage* qimage_from_rgb24(const paint::c_dib24_base* bitmap);
