// The script console: a parentless widget to which compiler messages and the output of puts
// are addressed.  It has no content: its raise, show and append operations do nothing, so
// nothing addressed to it is displayed (message lines also go to the debug output).
#pragma once

#include "ui/widgets/base/widget.h"

#include <string>

namespace paint {
namespace qas {

class TScriptForm : public CWidget {
public:
    TScriptForm() : CWidget(nullptr) {}
};

} // namespace qas
} // namespace paint

// The console's raise and show operations.
void script_hook_empty(paint::qas::TScriptForm* console);
void script_hook_empty2(paint::qas::TScriptForm* console);
// The console's append operation.
void script_hook_empty3(paint::qas::TScriptForm* console, const std::string& line);
