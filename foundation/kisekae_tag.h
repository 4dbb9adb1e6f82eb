// The dress-up tag of a layer name: layers that share a tag are variants of one dress-up
// group, exported one picture a variant and shown one at a time.
#pragma once

#include <string>

namespace paint {

// The text after the name's first single-byte '@' up to the first blank or tab or the end of
// the name; empty when there is no '@' or a blank, tab or the end follows it at once.  A
// double-byte character is walked whole, so its trail byte never counts as '@' or a blank.
std::string kisekae_tag(std::string name);
// The text before the name's first single-byte '@' (the variant's label); the whole name when
// it has none.
std::string kisekae_label(const std::string& name);

} // namespace paint
