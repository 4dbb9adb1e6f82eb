/*
 * Splits one list line into the fields of a menu entry with a cursor that only moves forward, so
 * each field begins where the scan before it stopped.
 */
#include "scripting/script_menu.h"

namespace paint {
namespace qas {

namespace {

bool ascii_alnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

c_menu_script parse_menu_line(const std::string& line)
{
    c_menu_script entry;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && (ascii_alnum(line[i]) || line[i] == '_' || line[i] == '.'))
        ++i;
    entry.file = line.substr(0, i);
    while (i < n && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    const std::size_t fn = i;
    while (i < n && (ascii_alnum(line[i]) || line[i] == '_'))
        ++i;
    entry.function = line.substr(fn, i - fn);
    // The search starts behind the function: "a-b f #T" gives file "a", an empty function and
    // title "T".
    const std::size_t hash = line.find('#', i);
    if (hash != std::string::npos)
        entry.title = line.substr(hash + 1);
    return entry;
}

} // namespace qas
} // namespace paint
