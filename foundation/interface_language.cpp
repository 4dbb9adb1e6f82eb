#include "foundation/interface_language.h"

namespace paint {

unsigned char g_interface_language = 1;

} // namespace paint
