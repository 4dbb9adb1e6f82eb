#include "foundation/kisekae_tag.h"

#include "platform/winnls.h"

namespace paint {

std::string kisekae_tag(std::string name)
{
    const std::size_t n = name.size();
    std::size_t i = 0;
    // Find the first '@' that is a character of its own.
    for (; i < n; ++i) {
        const BYTE c = static_cast<BYTE>(name[i]);
        if (IsDBCSLeadByte(c)) {
            ++i; // the trail byte goes with it
            continue;
        }
        if (c == '@')
            break;
    }
    if (i >= n)
        return std::string();
    std::string tag;
    for (++i; i < n; ++i) {
        const BYTE c = static_cast<BYTE>(name[i]);
        if (IsDBCSLeadByte(c)) {
            tag += name[i];
            if (i + 1 < n)
                tag += name[++i];
            continue;
        }
        if (c == ' ' || c == '\t')
            break;
        tag += name[i];
    }
    return tag;
}

} // namespace paint
