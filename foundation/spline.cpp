/*
 * Builds and evaluates a natural cubic spline and converts it to and from text. Edits touch only
 * the point list; update copies the points into flat arrays and solves for z there, and value
 * reads nothing but those arrays.
 */
#include "foundation/spline.h"

#include "foundation/strings.h"

#include <memory>

c_spline::~c_spline()
{
    delete_all(points_);
}

bool c_spline::has_x(double x) const
{
    for (int i = 0; i < points_.size(); ++i)
        if (points_.at(i)->x == x)
            return true;
    return false;
}

bool c_spline::add_point(double x, double y)
{
    if (has_x(x))
        return false;
    points_.push_back(new c_spline_point(x, y));
    return true;
}

bool c_spline::insert_point(double x, double y, int index)
{
    if (has_x(x) || index < 0 || index > points_.size())
        return false;
    points_.insert(index, new c_spline_point(x, y));
    return true;
}

void c_spline::remove_point(int index)
{
    // Both ends are refused, so a list of two points or fewer never shrinks.
    if (index <= 0 || index >= points_.size() - 1)
        return;
    c_spline_point* p = points_.at(index);
    points_.erase_range(index, index + 1);
    delete p;
}

void c_spline::update()
{
    const int n = points_.size();
    x_.assign(static_cast<size_t>(n) + 3, 0.0);
    y_.assign(x_.size(), 0.0);
    for (int i = 0; i < n; ++i) {
        x_[i] = points_.at(i)->x;
        y_[i] = points_.at(i)->y;
    }
    n_ = n;
    z_.assign(static_cast<size_t>(n) + 3, 0.0);
    h_.assign(z_.size(), 0.0);
    d_.assign(z_.size(), 0.0);
    // Without an inner point there is nothing to solve, and value does not use z for these counts.
    if (n < 3)
        return;

    double* x = x_.data();
    double* y = y_.data();
    double* z = z_.data();
    double* h = h_.data();
    double* d = d_.data();
    z[0] = 0;
    z[n - 1] = 0;
    for (int i = 0; i <= n - 2; ++i) {
        h[i] = x[i + 1] - x[i];
        d[i + 1] = (y[i + 1] - y[i]) / h[i];
    }
    // Forward elimination of the tridiagonal system; d turns from slopes into the diagonal.
    z[1] = d[2] - d[1] - h[0] * z[0];
    // The slope in d[1] has already gone into z[1], so its slot can take the first diagonal entry.
    d[1] = 2 * (x[2] - x[0]);
    for (int i = 1; i <= n - 3; ++i) {
        const double t = h[i] / d[i];
        // Must come before the next line, which overwrites the slope in d[i + 1] with the
        // diagonal.
        z[i + 1] = d[i + 2] - d[i + 1] - z[i] * t;
        d[i + 1] = 2 * (x[i + 2] - x[i]) - h[i] * t;
    }
    z[n - 2] = z[n - 2] - h[n - 2] * z[n - 1];
    // Runs downwards because each z needs the finished one to its right. For (0, 0), (1, 1), (2,
    // 0), z[1] is -2 / 4 = -0.5.
    for (int i = n - 2; i >= 1; --i)
        z[i] = (z[i] - h[i] * z[i + 1]) / d[i];
}

double c_spline::value(double xv) const
{
    const int n = n_;
    if (n < 2)
        return xv;
    const double* x = x_.data();
    const double* y = y_.data();
    if (n == 2)
        return y[0] + (y[1] - y[0]) * xv;
    // Finds the first x not below xv, or the last index. With x at 0, 1, 2, both 1.5 and 5 end at
    // lo = 2 and use interval 1.
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (xv > x[mid])
            lo = mid + 1;
        else
            hi = mid;
    }
    const int i = lo > 0 ? lo - 1 : 0;
    const double* z = z_.data();
    const double w = x[i + 1] - x[i];
    const double u = xv - x[i];
    // Horner form in u: u = 0 gives y[i] and u = w gives y[i + 1], so neighbouring intervals meet
    // at the points.
    return (((z[i + 1] - z[i]) * u / w + 3 * z[i]) * u + ((y[i + 1] - y[i]) / w - (2 * z[i] + z[i + 1]) * w)) * u +
           y[i];
}

std::string spline_to_string(const c_spline* spline)
{
    std::string text;
    if (!spline)
        return text;
    for (int i = 0; i < spline->point_count(); ++i) {
        const c_spline_point& p = spline->point(i);
        if (i > 0)
            text += ' ';
        // Anything finer than 1/4096 is lost: 0.3 is written as 1228 and reads back as about
        // 0.2998.
        text += int_to_string(static_cast<int>(p.x * 4096));
        text += ' ';
        text += int_to_string(static_cast<int>(p.y * 4096));
    }
    return text;
}

namespace {

void skip_blanks(const std::string& text, size_t& pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
}

// Blanks, digits, blanks; the digits through string_to_int, which throws when there are none.
int read_number(const std::string& text, size_t& pos)
{
    skip_blanks(text, pos);
    const size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        ++pos;
    const std::string digits = text.substr(start, pos - start);
    skip_blanks(text, pos);
    return string_to_int(digits);
}

} // namespace

c_spline* string_to_spline(const std::string& text)
{
    // Frees the partly read spline when read_number throws.
    std::unique_ptr<c_spline> spline(new c_spline);
    if (text.empty()) {
        spline->add_point(0, 0);
        spline->add_point(1, 1);
    } else {
        size_t pos = 0;
        // An unexpected character does not advance pos; the exception from read_number ends the
        // loop then.
        while (pos < text.size()) {
            const int x = read_number(text, pos);
            const int y = read_number(text, pos);
            spline->add_point(x / 4096.0, y / 4096.0);
        }
    }
    spline->update();
    return spline.release();
}
