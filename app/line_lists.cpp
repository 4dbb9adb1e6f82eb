/*
 * Loads lists of text lines, steps through the numbers in them and moves a reused line to the end.
 * A list comes from its file or, for two of them, from a built-in array when the file is missing,
 * and is handed out as a raw pointer. The stepping functions share one scan that converts lines as
 * it goes and stops at the first value accepted, so the list's order decides the answer. Each of
 * them also has a form that takes the list from the application object.
 */
#include "app/line_lists.h"

#include "app/app_object.h"
#include "foundation/files.h"
#include "foundation/string_list.h"
#include "foundation/strings.h"

#include <cmath>
#include <cstdlib>

namespace paint {

namespace {
TStringList* load_or_default(const std::string& path, const char* const* defaults, int count)
{
    // The caller receives the new list; nothing here keeps or deletes it. A file that exists is
    // used as loaded, even when it holds no usable line.
    auto* list = new TStringList;
    if (file_exists(path)) {
        list->load(path);
    } else {
        for (int i = 0; i < count; ++i)
            list->add(defaults[i]);
    }
    return list;
}
} // namespace

TStringList* load_zoom_list(const std::string& program_dir)
{
    static const char* const levels[] = {"0.0625", "0.125", "0.25", "0.3333", "0.5", "0.75",
                                         "1",      "2",     "4",    "8",      "16"};
    return load_or_default(program_dir + "\\config\\scale.txt", levels, 11);
}

std::vector<double> zoom_levels(const TStringList* levels)
{
    std::vector<double> out;
    for (int i = 0; levels && i < levels->size(); ++i) {
        const std::string text = levels->get(i);
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // The whole line must be a number: "2x" stops at the x and an empty line leaves end at the
        // start, so both are skipped. "inf" does parse and is dropped by isfinite.
        if (end != text.c_str() && *end == '\0' && v > 0 && std::isfinite(v))
            out.push_back(v);
    }
    return out;
}

TStringList* load_brush_size_list(const std::string& program_dir)
{
    static const char* const sizes[] = {"1.0",  "2.0",  "3.0",   "4.0",   "5.0",   "6.0",   "8.0",
                                        "10.0", "12.0", "15.0",  "20.0",  "25.0",  "30.0",  "35.0",
                                        "40.0", "45.0", "50.0",  "60.0",  "70.0",  "80.0",  "90.0",
                                        "100.0", "120.0", "150.0", "200.0", "250.0", "300.0", "350.0"};
    return load_or_default(program_dir + "\\config\\brush_size.txt", sizes, 28);
}

TStringList* load_line_list(const std::string& program_dir, const char* relative)
{
    auto* list = new TStringList;
    list->load(program_dir + relative);
    return list;
}

void trim_and_save(TStringList* list, const std::string& path, int keep)
{
    if (!list)
        return;
    // make_newest_line appends, so the oldest line is in front: with 12 lines and keep 10, the
    // first two go.
    while (list->size() > keep)
        list->remove_at(0);
    list->save(path);
}

namespace {
int ten_thousandths(double v)
{
    // 0.50004 and 0.5 both give 5000, so a step down from 0.50004 passes over 0.5 and lands on
    // 0.3333 in the default list.
    return static_cast<int>(v * 10000);
}

// Calls `take` with each non-empty line's value, last to first or first to last, until it
// answers true; false when none did.
template <class Take>
bool scan_values(const TStringList* list, bool backwards, Take take)
{
    if (!list)
        return false;
    const int n = list->size();
    for (int k = 0; k < n; ++k) {
        const std::string line = list->get(backwards ? n - 1 - k : k);
        if (line.empty())
            continue;
        // A line is converted only when it is reached, so a bad line beyond the accepted one does
        // not throw.
        if (take(string_to_double(line)))
            return true;
    }
    return false;
}
} // namespace

double zoom_step_down(const TStringList* levels, double scale)
{
    double result = scale;
    const int s = ten_thousandths(scale);
    // The comma expression stores the value and answers true, which ends the scan. For scale 1 the
    // defaults are tried from 16 down: 10000 is not below 10000, 7500 is, so the result is 0.75.
    scan_values(levels, true, [&](double v) { return ten_thousandths(v) < s && (result = v, true); });
    return result;
}

double zoom_step_up(const TStringList* levels, double scale)
{
    double result = scale;
    const int s = ten_thousandths(scale);
    scan_values(levels, false, [&](double v) { return ten_thousandths(v) > s && (result = v, true); });
    return result;
}

double zoom_max(const TStringList* levels)
{
    double result = 8;
    // The first value met is taken without comparing: a list ending in 16, 4 gives 4.
    scan_values(levels, true, [&](double v) { return result = v, true; });
    return result;
}

double zoom_min(const TStringList* levels)
{
    double result = 0.0625;
    scan_values(levels, false, [&](double v) { return result = v, true; });
    return result;
}

double brush_size_step_down(const TStringList* sizes, double size)
{
    double result = size;
    // The margin makes 12.0005 count as 12, so the step goes to 10 and not to 12.
    scan_values(sizes, true, [&](double v) { return v < size - 0.001 && (result = v, true); });
    return result;
}

double brush_size_step_up(const TStringList* sizes, double size)
{
    double result = size;
    scan_values(sizes, false, [&](double v) { return v > size + 0.001 && (result = v, true); });
    return result;
}

void make_newest_line(TStringList* list, const std::string& line)
{
    if (!list)
        return;
    const int at = list->index_of(line);
    if (at >= 0)
        list->remove_at(at);
    list->add(line);
}

namespace {
const TStringList* app_zoom_list()
{
    c_app0* app = get_app();
    return app ? app->zoom_list() : nullptr;
}
const TStringList* app_brush_sizes()
{
    c_app0* app = get_app();
    return app ? app->brush_size_list() : nullptr;
}
} // namespace

double zoom_step_down(double scale)
{
    return zoom_step_down(app_zoom_list(), scale);
}
double zoom_step_up(double scale)
{
    return zoom_step_up(app_zoom_list(), scale);
}
double zoom_max()
{
    return zoom_max(app_zoom_list());
}
double zoom_min()
{
    return zoom_min(app_zoom_list());
}
double brush_size_step_down(double size)
{
    return brush_size_step_down(app_brush_sizes(), size);
}
double brush_size_step_up(double size)
{
    return brush_size_step_up(app_brush_sizes(), size);
}

} // namespace paint
