// A text dump of a PSD file's structure, for tests and for looking into files by hand.
#pragma once

#include <string>

namespace paint {

// A text dump of a file's structure (header, resources, records with keys, flags, name,
// masks, additional block keys and the Unicode name): the reader's view, one line per item.
std::string dump_psd_structure(const std::string& path);

} // namespace paint

