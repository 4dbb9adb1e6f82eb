// What a native menu shows, as text: one word an item, "text" plain, "text[x]" checked,
// "text(-)" greyed, "|" a separator, "text>{...}" a submenu with its items.
#pragma once

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <string>

namespace qvtest {

inline std::string menu_text(QWidget* menu)
{
    std::string out;
    for (QAction* a : menu->actions()) {
        if (!out.empty())
            out += ' ';
        if (a->isSeparator()) {
            out += '|';
            continue;
        }
        out += a->text().toStdString();
        if (a->isChecked())
            out += "[x]";
        if (!a->isEnabled())
            out += "(-)";
        if (a->menu())
            out += ">{" + menu_text(a->menu()) + "}";
    }
    return out;
}

} // namespace qvtest
