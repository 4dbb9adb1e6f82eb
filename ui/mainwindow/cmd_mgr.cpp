#include "ui/mainwindow/cmd_mgr.h"

#include "foundation/interface_language.h"

namespace {

struct c_cmd_display_name {
    int id;
    const char* japanese;
    const char* english;
};

// The commands of the main toolbar's buttons.
const c_cmd_display_name k_names[] = {
    {33537, "取り消し", "undo"},
    {33538, "やり直し", "redo"},
    {35616, "左右反転", "invert horizontal"},
};

} // namespace

QString cmd_name(int id)
{
    for (const c_cmd_display_name& n : k_names)
        if (n.id == id)
            return QString::fromUtf8(paint::japanese_interface() ? n.japanese : n.english);
    return QStringLiteral("???");
}
