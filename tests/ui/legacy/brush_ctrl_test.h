// What the tests of the legacy brush controls share: the toolkit started, a program folder of
// its own with the brush library's seams (messages and library folders recorded), a brush
// manager and two brushes, of which none is current until a test makes one current.
#pragma once

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "tests/brush/brush_test_util.h"
#include "tests/ui/legacy/legacy_test.h"

namespace legacytest {

class BrushCtrls : public Legacy {
protected:
    void use(paint::c_brush* brush) { mgr.set_current_brush(brush, true); }
    // The seams in force while the test runs (the folder's).
    qvtest::AppSeams& app() { return folder.app; }

    qvtest::BrushFolder folder;
    paint::c_brush_mgr mgr;
    paint::c_brush a;
    paint::c_brush b;
};

} // namespace legacytest
