/*
 * Turns a text file of colours into a list of entries in three steps that build on each other: one
 * line is parsed from its bytes, the whole file is read and split into lines, and a wrapper shows
 * the user what went wrong. A bad line gives nothing and costs only itself. Stream failures are
 * turned into the status, and the entries stay empty unless that status is read.
 */
#include "formats/named_color_list.h"

#include "foundation/files.h"
#include "foundation/interface_language.h"
#include "foundation/stream.h"
#include "foundation/string_list.h"
#include "foundation/strings.h"
#include "formats/psd_text.h"
#include "seams/app/show_message.h"

#include <climits>

namespace paint {

namespace {

// The gap between the two ranges matters: 0xA1 to 0xDF are half-width katakana, one byte each, and
// must not swallow the byte after them.
bool is_cp932_lead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number of the run of digits starting at `pos`, moving `pos` past it; nothing for
// an empty run or one that does not fit an int.
std::optional<int> digit_run(const std::string& text, size_t& pos)
{
    const size_t start = pos;
    long long value = 0;
    bool fits = true;
    for (; pos < text.size() && is_digit(text[pos]); ++pos) {
        value = value * 10 + (text[pos] - '0');
        // Holding the value at INT_MAX keeps the next step far inside a long long however long the
        // run is, while fits remembers the overflow. The loop goes on, so pos ends past the whole
        // run.
        if (value > INT_MAX)
            fits = false, value = INT_MAX;
    }
    if (pos == start || !fits)
        return std::nullopt;
    return static_cast<int>(value);
}

void skip_non_digits(const std::string& text, size_t& pos)
{
    while (pos < text.size() && !is_digit(text[pos]))
        ++pos;
}

std::optional<Rgb> hex_color(const std::string& text)
{
    // The loop below reads indexes 0 to 5. FF8000 gives 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and
    // 0.
    if (text.size() <= 5)
        return std::nullopt;
    int c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = paint::hex_digit_value(text[2 * i]) * 16 + paint::hex_digit_value(text[2 * i + 1]);
    return Rgb(c[0], c[1], c[2]);
}

std::optional<Rgb> decimal_color(const std::string& text)
{
    size_t pos = 0;
    int c[3];
    for (int i = 0; i < 3; ++i) {
        // The first number gets no skip, so a space right after the mark fails the line.
        if (i > 0)
            skip_non_digits(text, pos);
        const std::optional<int> n = digit_run(text, pos);
        if (!n)
            return std::nullopt;
        // Only the low byte counts: 300 becomes 44.
        c[i] = *n & 0xFF;
    }
    return Rgb(c[0], c[1], c[2]);
}

std::string file_message(const std::string& path, const char* japanese, const char* english)
{
    return interface_is_japanese() ? "\"" + path + "\" " + japanese : "\"" + path + "\" " + english;
}

} // namespace

std::optional<named_color> parse_named_color_line(const std::string& line)
{
    const bool utf8 = is_valid_utf8(line);
    size_t mark = 0;
    // In UTF-8 neither mark is ever part of a longer character; in CP932 a trail byte can be.
    while (mark < line.size() && line[mark] != '#' && line[mark] != '@')
        mark += !utf8 && is_cp932_lead(static_cast<unsigned char>(line[mark])) ? 2 : 1;
    // A step of two from a lead byte at the very end lands one past the size, so the test is not
    // for equality.
    if (mark >= line.size())
        return std::nullopt;
    const std::string rest = line.substr(mark + 1);
    const std::optional<Rgb> color = line[mark] == '#' ? hex_color(rest) : decimal_color(rest);
    if (!color)
        return std::nullopt;
    const std::string name = line.substr(0, mark);
    return named_color{*color, utf8 ? name : cp932_to_utf8(name)};
}

named_color_file read_named_color_file(const std::string& path)
{
    named_color_file file;
    if (!file_exists(path))
        return file;
    if (!is_regular_file(path)) {
        file.status = named_color_file_status::unreadable;
        return file;
    }
    std::string text;
    try {
        c_read_stream stream(path);
        if (stream.size() > NAMED_COLOR_FILE_LIMIT) {
            file.status = named_color_file_status::too_large;
            return file;
        }
        // The size has passed the limit above, so the length given to read fits an int.
        text.resize(static_cast<size_t>(stream.size()));
        if (!text.empty())
            stream.read(&text[0], static_cast<int>(text.size()));
    } catch (const char*) {
        file.status = named_color_file_status::unreadable;
        return file;
    }
    file.status = named_color_file_status::read;
    c_string_list lines;
    lines.set_text(text);
    for (int i = 0; i < lines.size(); ++i)
        if (std::optional<named_color> entry = parse_named_color_line(lines.get(i)))
            file.entries.push_back(std::move(*entry));
    return file;
}

named_color_file load_named_color_file(const std::string& path)
{
    named_color_file file = read_named_color_file(path);
    if (file.status == named_color_file_status::too_large)
        show_message(file_message(path, "は大きすぎるため、色リストとして読み込みません。",
                                  "is too large to be a colour list; it was not read."),
                     0);
    else if (file.status == named_color_file_status::unreadable)
        show_message(file_message(path, "を色リストとして読み込めません。", "cannot be read as a colour list."), 0);
    return file;
}

} // namespace paint
