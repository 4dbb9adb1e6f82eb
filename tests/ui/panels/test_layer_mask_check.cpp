// The layer-mask painting check box: it sets the application's flag through the toggling
// command and takes up a change of the flag made elsewhere at the next idle pass.
#include "seams/app/command_ids.h"
#include "tests/support/app_fixture.h"
#include "tests/ui/widgets/base/widget_test.h"
#include "ui/panels/layer_mask_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The application as the box sees it: the flag, the commands run, the idle handlers.
struct mask_seams : qvtest::AppSeams {
    void exec_command(int id) override
    {
        run.push_back(id);
        if (id == paint::CMD_EDIT_LAYER_MASK)
            mask_editing = !mask_editing;
    }
    void add_idle_handler(paint::c_idle_handler* h) override { handlers.push_back(h); }
    void remove_idle_handler(paint::c_idle_handler* h) override
    {
        handlers.erase(std::remove(handlers.begin(), handlers.end(), h), handlers.end());
    }
    std::vector<int> run;
    std::vector<paint::c_idle_handler*> handlers;
};

// A pointer that stands for the active picture; never dereferenced.
paint::Pic* fake_pic()
{
    static char token;
    return reinterpret_cast<paint::Pic*>(&token);
}

TEST(PaintLayerMaskCheck, TickingSetsTheFlagAndIdleFollowsItWhileAPictureIsActive)
{
    qvtest::widget_app();
    mask_seams app;
    {
        PaintLayerMaskCheck box;
        EXPECT_EQ(box.text(), "編集 レイヤーマスク");
        ASSERT_EQ(app.handlers.size(), 1u);
        EXPECT_EQ(app.handlers[0]->kind, 3);

        box.click();
        EXPECT_TRUE(app.mask_editing);
        box.click();
        EXPECT_FALSE(app.mask_editing);
        EXPECT_EQ(app.run, (std::vector<int>{34160, 34160}));

        // Toggled by the menu or a key: nothing moves without a picture, one pass with one.
        app.mask_editing = true;
        bool done = true;
        box.idle(10, &done);
        EXPECT_FALSE(box.isChecked());
        app.active = fake_pic();
        box.idle(10, &done);
        EXPECT_TRUE(box.isChecked());
        EXPECT_TRUE(app.mask_editing);
        EXPECT_EQ(app.run.size(), 2u);
    }
    EXPECT_TRUE(app.handlers.empty());
}

} // namespace
