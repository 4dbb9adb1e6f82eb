// Interface pictures (icons) read from files through platform::open_regular_file, so that a
// pipe or a device under the name cannot hold the program up.
#pragma once

#include <QPixmap>
#include <QString>

namespace platform {

// The picture in the file at the path (the system's form), its format found by Qt from the
// bytes; a null pixmap for a missing file, anything but a regular file or undecodable bytes.
QPixmap load_pixmap_file(const QString& path);

} // namespace platform
