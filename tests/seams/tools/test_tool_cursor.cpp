/*
 * Checks which cursor number a tool id gets as mask editing, the alternate action and the lasso
 * mode change in the installed seams.
 */
#include "seams/tools/tool_cursor.h"
#include "tests/support/app_fixture.h"

#include <gtest/gtest.h>

TEST(ToolCursor, KindsFollowMaskEditingAlternateAndLassoMode)
{
    qvtest::AppSeams app;
    EXPECT_EQ(paint::tool_cursor(1), 3);
    EXPECT_EQ(paint::tool_cursor(2), 4);
    EXPECT_EQ(paint::tool_cursor(3), 5);
    EXPECT_EQ(paint::tool_cursor(12), 1);
    EXPECT_EQ(paint::tool_cursor(38), 1);
    EXPECT_EQ(paint::tool_cursor(15), 18);
    EXPECT_EQ(paint::tool_cursor(13), 16); // the lasso fills by default

    app.mask_editing = true;
    EXPECT_EQ(paint::tool_cursor(2), 6);
    EXPECT_EQ(paint::tool_cursor(3), 7);
    app.mask_editing = false;

    app.alternate = true;
    EXPECT_EQ(paint::tool_cursor(13), 17);
    EXPECT_EQ(paint::tool_cursor(33), 17);
    EXPECT_EQ(paint::tool_cursor(15), 19);
    // The alternate action is still on here, so lasso mode 2 gives 15, and 14 once it is off; the
    // default mode gave 17 and 16.
    app.lasso = 2;
    EXPECT_EQ(paint::tool_cursor(13), 15);
    app.alternate = false;
    EXPECT_EQ(paint::tool_cursor(13), 14);
}
