// The valued combo box: when the value hook runs, value look-up, and the list model's answers.
#include "tests/ui/widgets/controls/controls_test.h"

#include "ui/widgets/controls/menu_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qvtest;

// Bases are constructed in the order listed, so WithApp is set up before the combo box and torn
// down after it.
class logged_list : private WithApp, public CMenuList {
public:
    // Entries with the values given, labelled "e0", "e1", ...; installed unless told not to.
    explicit logged_list(const std::vector<int>& values, bool install = true)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            add_item(QString("e%1").arg(i), values[i]);
        // The override and the log are already live in this constructor body, so a hook call made
        // while the model is installed would be recorded, not lost.
        if (install)
            set_model(&list_model);
    }
    void value_selected(int value) override { log.push_back(value); }
    std::vector<int> log;
};

TEST(MenuList, InstallingTheModelShowsEntryZeroWithoutCallingTheHook)
{
    logged_list list({7, 3, 9});
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(list.currentText(), "e0");
    EXPECT_TRUE(list.log.empty());
    EXPECT_EQ(list.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(list.geometry(), QRect(0, 0, 100, 20));
    // From then on every change of the entry reaches the hook, the user's too.
    list.setCurrentIndex(2);
    // The hook receives the entry's value, 9, not its row, 2.
    EXPECT_EQ(list.log, (std::vector<int>{9}));
}

TEST(MenuList, SelectValuePicksTheLowestRowAndIgnoresAbsentAndCurrentValues)
{
    logged_list list({5, 8, 8, 2});
    // Rows 1 and 2 both hold 8; the lower one must win.
    list.select_value(8);
    EXPECT_EQ(list.currentIndex(), 1);
    list.select_value(42);
    EXPECT_EQ(list.currentIndex(), 1);
    // Row 1 is already current, so this adds nothing to the log, which ends as 8, 2 rather than 8,
    // 8, 2.
    list.select_value(8);
    list.select_value(2);
    EXPECT_EQ(list.currentIndex(), 3);
    EXPECT_EQ(list.log, (std::vector<int>{8, 2}));
}

TEST(MenuList, NoHookBeforeTheModelNorForIndexMinusOne)
{
    logged_list before({1, 2}, false);
    // Row 1 exists, so only the model not being installed can keep the hook silent.
    before.current_index_changed(1);
    EXPECT_TRUE(before.log.empty());

    logged_list empty({});
    EXPECT_EQ(empty.currentIndex(), -1);
    empty.current_index_changed(-1);
    // With no entries even row 0 is out of range.
    empty.current_index_changed(0);
    logged_list list({4, 6});
    // This is a real change from row 0 to no selection, yet it has no value to report.
    list.setCurrentIndex(-1);
    // Two entries make row 2 the first one past the end.
    list.current_index_changed(2);
    EXPECT_TRUE(empty.log.empty());
    EXPECT_TRUE(list.log.empty());
}

TEST(MenuList, TheModelAnswersOnlyForRowsOfTheListInTheTextRoles)
{
    logged_list list({4, 6});
    const CMenuListModel& model = list.list_model;
    EXPECT_EQ(model.rowCount(), 2);
    // The list is flat: an entry used as parent has no rows beneath it.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "e1");
    EXPECT_EQ(model.data(model.index(1, 0), Qt::EditRole).toString(), "e1");
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(2, 0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);
}

} // namespace
