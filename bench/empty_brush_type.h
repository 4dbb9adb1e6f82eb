// A brush type that paints nothing and only sums the pressures it is given: what is left of a
// stroke's cost when the dabs cost nothing.
#pragma once

#include "brush/brush_type.h"

class EmptyType : public paint::c_brush_type {
public:
    explicit EmptyType(int id) : paint::c_brush_type(id) {}
    void begin_paint_hook() override {}
    void stroke_begin(double, double, double p, double) override { sum += p; }
    void stroke_point(double, double, double p, double) override { sum += p; }
    void stroke_end(double, double, double p, double) override { sum += p; }
    double sum = 0;
};
