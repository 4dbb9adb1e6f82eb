// The texts of the panels' controls in the interface language.
#pragma once

#include "foundation/interface_language.h"

#include <QString>

// The Japanese text while the Japanese interface is selected, else the English one (UTF-8).
inline QString panel_text(const char* japanese, const char* english)
{
    return QString::fromUtf8(paint::interface_is_japanese() ? japanese : english);
}
