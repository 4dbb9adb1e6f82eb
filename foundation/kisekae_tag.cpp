#include "foundation/kisekae_tag.h"

#include "platform/winnls.h"

#include <algorithm>

namespace paint {

namespace {

// The first '@' that is a character of its own; the name's size when none.
std::size_t first_at_sign(const std::string& name)
{
    const std::size_t n = name.size();
    std::size_t i = 0;
    for (; i < n; ++i) {
        const BYTE c = static_cast<BYTE>(name[i]);
        if (IsDBCSLeadByte(c)) {
            ++i; // the trail byte goes with it
            continue;
        }
        if (c == '@')
            break;
    }
    return std::min(i, n);
}

} // namespace

std::string kisekae_label(const std::string& name)
{
    return name.substr(0, first_at_sign(name));
}

std::string kisekae_tag(std::string name)
{
    const std::size_t n = name.size();
    std::size_t i = first_at_sign(name);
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
