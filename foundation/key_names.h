// Key names of the shortcut file and their Windows virtual-key codes.
#pragma once

#include <string>

// `key_name_to_vk` reads a token that is already trimmed and upper-cased ("CTRL", "PAGEUP",
// "NUM1", "A", "@" ...); a name that matches nothing gives 0.  The modifier names give 18
// (ALT), 16 (SHIFT) and 17 (CTRL).  `vk_to_key_name` gives the written form of a code
// ("PageUp", "num1", "A" ...).
int key_name_to_vk(const std::string& name);
std::string vk_to_key_name(int code);
