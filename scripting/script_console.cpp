/*
 * Gives the console's operations empty bodies, so calling them changes nothing.
 */
#include "scripting/script_console.h"

void script_hook_empty(paint::qas::TScriptForm*) {}

void script_hook_empty2(paint::qas::TScriptForm*) {}

void script_hook_empty3(paint::qas::TScriptForm*, const std::string&) {}
