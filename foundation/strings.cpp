/*
 * Converts between numbers and text, trims and changes case without regard to locale, and sends
 * text to the debugger. The functions share no state and return new strings, leaving their
 * arguments unchanged. An angle calculation and a hex digit decoder complete the set.
 */
#include "foundation/strings.h"

#include "platform/debug_output.h"

#include <boost/lexical_cast.hpp>

#include <cmath>
#include <cstdio>

void debug_print(const std::string& text)
{
    OutputDebugStringA(text.c_str());
}

void debug_print_line(const std::string& text)
{
    OutputDebugStringA((text + "\n").c_str());
}

void debug_print_int(int value)
{
    debug_print_line(int_to_string(value));
}

void no_op() {}

std::string int_to_string(int value)
{
    return std::to_string(value);
}

std::string double_to_string(double value)
{
    // Handled before snprintf because the text it gives for these values varies between runtime
    // libraries.
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buf[40];
    // 17 significant digits are enough to restore any double exactly; 0.1 becomes
    // "0.10000000000000001".
    std::snprintf(buf, sizeof buf, "%.*g", 17, value);
    return buf;
}

int string_to_int(const std::string& text)
{
    // The whole text must be a number in range: "", "12 " and "12x" throw boost::bad_lexical_cast.
    return boost::lexical_cast<int>(text);
}

double string_to_double(const std::string& text)
{
    return boost::lexical_cast<double>(text);
}

std::string to_upper(const std::string& text)
{
    std::string r(text);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string to_lower(const std::string& text)
{
    std::string r(text);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

static bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trim(const std::string& text)
{
    size_t first = 0;
    size_t end = text.size();
    while (first < end && is_blank(text[first]))
        ++first;
    while (end > first && is_blank(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

bool contains(const std::string& text, const std::string& needle)
{
    return text.find(needle) != std::string::npos;
}

char last_char(const std::string& text)
{
    return text.empty() ? 0 : text.back();
}

std::string with_trailing_char(const std::string& text, char c)
{
    // last_char gives 0 for empty text, so the second test matters when c is 0: the character is
    // still appended.
    if (last_char(text) == c && !text.empty())
        return text;
    return text + c;
}

std::string string_from_bytes(const void* bytes, int count)
{
    // A negative count must stop here, as the cast to size_t would make it huge.
    if (count <= 0 || !bytes)
        return std::string();
    return std::string(static_cast<const char*>(bytes), static_cast<size_t>(count));
}

double vector_angle(double x, double y)
{
    double len = std::sqrt(x * x + y * y);
    if (len == 0)
        return 0;
    double c = x / len;
    if (c < -1 || c > 1)
        return 0;
    double a = std::acos(c);
    // acos covers only 0 to pi, so the sign of y picks the half: (0, -1) gives -pi/2.
    return y < 0 ? -a : a;
}

namespace paint {

int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Other characters count as 0, so the caller cannot tell them from '0'.
    return 0;
}

} // namespace paint
