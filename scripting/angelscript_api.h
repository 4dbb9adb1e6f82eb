// The AngelScript interface as this program includes it.  Debian builds the library inside
// namespace AngelScript (AS_USE_NAMESPACE); the script host's namespace sees its names.
#pragma once

#include <angelscript.h>

namespace paint {
namespace qas {
using namespace AngelScript;
} // namespace qas
} // namespace paint
