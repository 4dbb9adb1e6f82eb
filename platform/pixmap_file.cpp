/*
 * Reads the file into memory and lets Qt decode those bytes; a failed or empty read leaves the
 * pixmap null.
 */
#include "platform/pixmap_file.h"

#include "platform/file_kind.h"

#include <QFile>

#include <climits>
#include <vector>

namespace platform {

QPixmap load_pixmap_file(const QString& path)
{
    QPixmap pixmap;
    std::vector<uint8_t> bytes;
    if (read_regular_file(QFile::encodeName(path).toStdString(), bytes, INT_MAX) && !bytes.empty())
        pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
    return pixmap;
}

} // namespace platform
