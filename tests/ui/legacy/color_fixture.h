// What the tests of the first-generation colour controls share: the toolkit with the
// application's seams, settings of their own, a colour model, and the HSV control settings
// (30305, 30306, 30480) put back as they were.
#pragma once

#include "color/color_mgr.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "tests/ui/legacy/legacy_test.h"

#include <memory>

namespace legacytest {

class ColorLegacy : public Legacy {
protected:
    void SetUp() override
    {
        Legacy::SetUp();
        settings = std::make_unique<temp_settings>();
        mgr = std::make_unique<paint::ColorMgr>();
        paint::key_state = paint::c_key_state();
    }
    void TearDown() override
    {
        mgr.reset();
        settings.reset();
        paint::prm::hs_control_size = size;
        paint::prm::hsv_control_style = style;
        paint::prm::hs_control_option = axis;
        paint::key_state = paint::c_key_state();
        Legacy::TearDown();
    }

    paint::RgbHsv slot(int index) const
    {
        const paint::Rgb rgb = mgr->get_rgb_at(index);
        paint::RgbHsv c;
        c.rgb = rgb;
        c.hsv = index == mgr->active_index() ? mgr->get_hsv() : mgr->get_other_hsv();
        return c;
    }

    std::unique_ptr<temp_settings> settings;
    std::unique_ptr<paint::ColorMgr> mgr;

private:
    int size = paint::prm::hs_control_size;
    int style = paint::prm::hsv_control_style;
    bool axis = paint::prm::hs_control_option;
};

} // namespace legacytest
