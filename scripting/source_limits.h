// The checks a script source passes before it goes to the engine.
//
// The engine's parser and compiler recurse once for each nesting level of brackets, so a source
// with tens of thousands of nested brackets would overflow the native stack inside the build,
// where nothing can catch it.  A source is scanned first, outside string literals and comments,
// and refused when its bracket nesting passes `max_source_nesting` or its size passes
// `max_source_bytes`.
#pragma once

#include <cstddef>
#include <string>

namespace paint {
namespace qas {

constexpr int max_source_nesting = 256;
constexpr std::size_t max_source_bytes = std::size_t(16) << 20;

struct c_source_refusal {
    bool refused = false;
    // The row (from 1) at which the limit was passed, and what was passed.
    int row = 0;
    std::string text;
};

// Scans the text: "//" and "/* */" comments, "..." and '...' literals with backslash escapes
// and """...""" literals are skipped; (, [ and { open a level, ), ] and } close one.
c_source_refusal check_source(const std::string& text);

} // namespace qas
} // namespace paint
