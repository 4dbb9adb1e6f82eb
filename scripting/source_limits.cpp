/*
 * Scans a script's text once, from front to back, and reports the first limit it passes. The size
 * is tested before the scan, so the loop runs over at most 16 MiB. The loop then tells comments
 * and literals from code, since brackets inside them must not count, and keeps the current row and
 * bracket depth as it goes. A text that passes yields a result with `refused` false and row 0.
 */
#include "scripting/source_limits.h"

namespace paint {
namespace qas {

namespace {

// Counts the newlines before `end`, so the result is the row that holds the character at `end`.
// For "a\nb" and end 2 the answer is 2. An `end` past the text stops at its last character.
int row_at(const std::string& text, std::size_t end)
{
    int row = 1;
    for (std::size_t i = 0; i < end && i < text.size(); ++i)
        if (text[i] == '\n')
            ++row;
    return row;
}

} // namespace

c_source_refusal check_source(const std::string& text)
{
    c_source_refusal out;
    // A text of exactly 16777216 bytes passes; one byte more is refused.
    if (text.size() > max_source_bytes) {
        out.refused = true;
        // The row of the first byte beyond the limit.
        out.row = row_at(text, max_source_bytes);
        out.text = "source larger than 16 MiB";
        return out;
    }
    const std::size_t n = text.size();
    // One counter serves the three bracket kinds: the check measures depth and does not match
    // pairs, so "(]" returns to 0.
    int depth = 0;
    int row = 1;
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++row;
            ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            // Stops on the newline without consuming it, so that the main loop counts the row.
            while (i < n && text[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            i += 2;
            while (i < n && !(text[i] == '*' && i + 1 < n && text[i + 1] == '/')) {
                if (text[i] == '\n')
                    ++row;
                ++i;
            }
            // An unclosed comment runs to the end of the text; adding 2 there would step past it.
            i = i < n ? i + 2 : n;
        } else if (c == '"' && text.compare(i, 3, "\"\"\"") == 0) {
            i += 3;
            while (i < n && text.compare(i, 3, "\"\"\"") != 0) {
                if (text[i] == '\n')
                    ++row;
                ++i;
            }
            i = i < n ? i + 3 : n;
        } else if (c == '"' || c == '\'') {
            ++i;
            // An unclosed literal ends at the line's end, so one stray quote cannot hide the
            // brackets of the rows below it.
            while (i < n && text[i] != c && text[i] != '\n') {
                // An escaped character is skipped together with its backslash, so \" does not
                // close the literal. A newline after a backslash is left alone, which ends the
                // literal and lets the main loop count the row.
                if (text[i] == '\\' && i + 1 < n && text[i + 1] != '\n')
                    ++i;
                ++i;
            }
            // Consumes the closing quote, but not a newline that ended the literal.
            if (i < n && text[i] == c)
                ++i;
        } else {
            if (c == '(' || c == '[' || c == '{') {
                // Depth 256 passes; the 257th bracket open at once is refused, with the row it
                // stands in.
                if (++depth > max_source_nesting) {
                    out.refused = true;
                    out.row = row;
                    out.text = "brackets nested deeper than 256";
                    return out;
                }
            } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
                --depth;
            }
            ++i;
        }
    }
    return out;
}

} // namespace qas
} // namespace paint
