/*
 * Holds the one shared metrics record and builds font-size style-sheet text.
 */
#include "ui/widgets/base/ui_metrics.h"

const c_ui_metrics ui_metrics = {20, -1, 20, -1, 20, -1};

QString font_size_style(int font_size)
{
    if (font_size == -1)
        return QString();
    return QStringLiteral("font-size:%1pt").arg(font_size);
}
