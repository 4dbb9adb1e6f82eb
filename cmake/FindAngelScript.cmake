# AngelScript as Debian ships it: the header angelscript.h, the library libangelscript.so and
# the add-on library libangelscript-addon.so (string, array, math ...), whose headers lie in
# angelscript/ (included as <angelscript/scriptstdstring.h>).  Debian builds both inside namespace AngelScript, so every user compiles with
# AS_USE_NAMESPACE.  There is no CMake or pkg-config file to find.
#
# Defines AngelScript_FOUND and the imported targets AngelScript::AngelScript and
# AngelScript::Addons (which links the first).

find_path(AngelScript_INCLUDE_DIR angelscript.h)
find_path(AngelScript_ADDON_INCLUDE_DIR scriptstdstring.h PATH_SUFFIXES angelscript)
find_library(AngelScript_LIBRARY NAMES angelscript)
find_library(AngelScript_ADDON_LIBRARY NAMES angelscript-addon)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(AngelScript
  REQUIRED_VARS AngelScript_LIBRARY AngelScript_ADDON_LIBRARY AngelScript_INCLUDE_DIR AngelScript_ADDON_INCLUDE_DIR)

if(AngelScript_FOUND AND NOT TARGET AngelScript::AngelScript)
  add_library(AngelScript::AngelScript UNKNOWN IMPORTED)
  set_target_properties(AngelScript::AngelScript PROPERTIES
    IMPORTED_LOCATION "${AngelScript_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${AngelScript_INCLUDE_DIR}"
    INTERFACE_COMPILE_DEFINITIONS AS_USE_NAMESPACE)
  add_library(AngelScript::Addons UNKNOWN IMPORTED)
  set_target_properties(AngelScript::Addons PROPERTIES
    IMPORTED_LOCATION "${AngelScript_ADDON_LIBRARY}"
    INTERFACE_LINK_LIBRARIES AngelScript::AngelScript)
endif()
mark_as_advanced(AngelScript_INCLUDE_DIR AngelScript_ADDON_INCLUDE_DIR AngelScript_LIBRARY AngelScript_ADDON_LIBRARY)
