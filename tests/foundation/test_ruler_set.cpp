// The ruler set of a picture: names, the listeners' notifications and ownership; the display
// names of the ruler kinds.
#include "foundation/interface_language.h"
#include "foundation/ruler_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace paint;

namespace {

// Logs each notification as text, so one comparison checks the kind, the ruler and the order
// together.
struct recording_listener : RulerSetListener {
    void ruler_added(RulerData* r) override { events.push_back("added " + r->name); }
    void ruler_removed(RulerData* r) override { events.push_back("removed " + r->name); }
    // The rulers are still readable while the set closes.
    void ruler_set_closing(RulerSet* set) override
    {
        // Reads the first ruler, so a set must still hold one when it closes with this listener
        // attached.
        events.push_back("closing " + std::to_string(set->count()) + " " + set->get_ruler(0)->name);
    }
    std::vector<std::string> events;
};

TEST(RulerSet, UniqueNameTakesTheSmallestFreeNumberAndNamesCompareExactly)
{
    RulerSet set;
    EXPECT_EQ(set.find_by_name("直線1"), nullptr);
    EXPECT_EQ(set.unique_name("直線"), "直線1");
    set.push(new RulerData("直線1", "1,0,0,10,10"));
    set.push(new RulerData("直線3", ""));
    // 1 and 3 are taken, so the gap at 2 is filled before the numbers go on to 4.
    EXPECT_EQ(set.unique_name("直線"), "直線2");
    set.push(new RulerData("直線2", ""));
    EXPECT_EQ(set.unique_name("直線"), "直線4");
    // The number is plain text within the name: 01 does not match 1.
    EXPECT_EQ(set.find_by_name("直線01"), nullptr);
    EXPECT_EQ(set.find_by_name("直線1")->value, "1,0,0,10,10");
    // The first of two equal names.
    RulerData* twin = new RulerData("直線3", "second");
    set.push(twin);
    EXPECT_NE(set.find_by_name("直線3"), twin);
}

TEST(RulerSet, AddAndRemoveTellEveryListenerAndRemoveTakesTheFirstEntryOnly)
{
    // The listeners outlive the set, which tells them when it closes.
    recording_listener a, b;
    RulerSet set;
    set.add_listener(&a);
    set.add_listener(&b);
    RulerData* r = new RulerData("円1", "");
    set.add(r);
    // push notifies nobody, so of these three entries only the added one reaches the log.
    set.push(r); // held twice
    set.push(new RulerData("silent", ""));
    EXPECT_EQ(set.count(), 3);
    EXPECT_EQ(a.events, (std::vector<std::string>{"added 円1"}));

    set.remove(r);
    ASSERT_EQ(set.count(), 2);
    EXPECT_EQ(set.get_ruler(0)->name, "円1"); // the second entry stays
    EXPECT_EQ(set.at(1)->name, "silent");
    set.remove(r);
    EXPECT_EQ(set.count(), 1);
    // A ruler that is not in the set still notifies.
    RulerData stranger("stranger", "");
    // Removing must not delete the ruler: this one lives on the stack.
    set.remove(&stranger);
    EXPECT_EQ(b.events, (std::vector<std::string>{"added 円1", "removed 円1", "removed 円1", "removed stranger"}));
    // Both entries are gone and the set no longer holds r, so the test has to free it.
    delete r;

    set.remove_listener(&a);
    set.add(new RulerData("x", ""));
    // One addition and three removals; the ruler added after a left is not heard.
    EXPECT_EQ(a.events.size(), 4u);
    EXPECT_EQ(b.events.back(), "added x");
}

TEST(RulerSet, ItsListenersHearThatItClosesBeforeItsRulersGo)
{
    recording_listener a, gone;
    {
        RulerSet set;
        set.add_listener(&a);
        set.add_listener(&gone);
        // Taken off before the set closes, so its log must stay empty.
        set.remove_listener(&gone);
        set.push(new RulerData("円1", ""));
        set.push(new RulerData("円2", ""));
    }
    EXPECT_EQ(a.events, (std::vector<std::string>{"closing 2 円1"}));
    EXPECT_TRUE(gone.events.empty());
}

TEST(RulerSet, KindNamesFollowTheInterfaceLanguage)
{
    // The language is a global shared with the program's other tests. The checks are EXPECT, which
    // carries on after a failure, so the restore at the end is reached.
    const unsigned char saved = g_interface_language;
    g_interface_language = 1;
    EXPECT_EQ(ruler_type_name(RULER_LINE), "直線");
    EXPECT_EQ(ruler_type_name(RULER_CONCENTRIC), "同心円");
    // Kinds without a display name give an empty text, not an error.
    for (int kind : {0, 5, 6, 7, 8, 10})
        EXPECT_EQ(ruler_type_name(kind), "") << kind;
    g_interface_language = 0;
    EXPECT_EQ(ruler_type_name(RULER_PARALLEL), "parallel");
    EXPECT_EQ(ruler_type_name(RULER_CONCENTRATED), "concentrated line");
    EXPECT_EQ(ruler_type_name(RULER_CIRCLE), "circle");
    g_interface_language = saved;
}

} // namespace
