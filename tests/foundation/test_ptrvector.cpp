/*
 * Exercises a list of raw pointers: nulls and repeats are ordinary entries, inserting at the size
 * appends, and the list never deletes what it points to by itself. The first two tests use
 * addresses of local ints, which only works with a list that does not own its items. The last
 * counts destructor runs to tell delete_all from merely dropping the list.
 */
#include "foundation/ptrvector.h"

#include <gtest/gtest.h>

namespace {

// The counter belongs to the test, so it can be read after the object has gone.
struct Counted {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    virtual ~Counted() { ++*deaths_; }
    int* deaths_;
};

TEST(PtrVector, IndexOfAndRemove)
{
    int a = 1, b = 2, c = 3;
    ptrvector<int> v;
    EXPECT_EQ(v.index_of(&a), -1);
    v.push_back(&a);
    v.push_back(&b);
    v.push_back(&a);
    v.push_back(nullptr);
    EXPECT_EQ(v.index_of(&a), 0);
    EXPECT_EQ(v.index_of(&b), 1);
    EXPECT_EQ(v.index_of(nullptr), 3);
    EXPECT_EQ(v.index_of(&c), -1);

    EXPECT_EQ(v.remove(&c), 0);
    EXPECT_EQ(v.size(), 4);
    // Both occurrences go and their count is returned; b and the null keep their order.
    EXPECT_EQ(v.remove(&a), 2);
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v.at(0), &b);
    EXPECT_EQ(v.at(1), nullptr);
}

TEST(PtrVector, InsertResizeEraseSwap)
{
    int a = 1, b = 2, c = 3;
    ptrvector<int> v;
    v.insert(0, &a);          // insert at size on an empty list appends
    v.insert(v.size(), &b);   // ... and on a filled one
    v.insert(0, &c);          // at 0 puts first
    ASSERT_EQ(v.size(), 3);
    EXPECT_EQ(v.front(), &c);
    EXPECT_EQ(v.back(), &b);

    ptrvector<int> w;
    w.insert_all(0, v);
    // Goes in after the first c of c, a, b, giving c, c, a, b, a, b.
    w.insert_all(1, v);
    ASSERT_EQ(w.size(), 6);
    int* expect[] = {&c, &c, &a, &b, &a, &b};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w.at(i), expect[i]) << i;
    EXPECT_EQ(v.size(), 3);  // the source is unchanged

    // The end is exclusive: slots 1 to 3 go and c, a, b remain.
    w.erase_range(1, 4);
    ASSERT_EQ(w.size(), 3);
    EXPECT_EQ(w.at(1), &a);

    w.at(1) = &c;  // slots are assignable
    EXPECT_EQ(w.at(1), &c);

    ptrvector<int> e;
    e.resize(3);
    EXPECT_EQ(e.size(), 3);
    EXPECT_EQ(e.at(2), nullptr);
    e.resize(0);
    EXPECT_TRUE(e.empty());
    e.pop_back();  // nothing to drop
    EXPECT_TRUE(e.empty());

    e.swap(v);
    EXPECT_EQ(e.size(), 3);
    EXPECT_TRUE(v.empty());
}

TEST(PtrVector, DeleteAllDestroysEachItemOnceAndListDoesNotOwn)
{
    int deaths = 0;
    {
        ptrvector<Counted> v;
        v.push_back(new Counted(&deaths));
        v.push_back(nullptr);
        v.push_back(new Counted(&deaths));
        // The null entry is passed over, so three entries give two deaths.
        delete_all(v);
        EXPECT_TRUE(v.empty());
        EXPECT_EQ(deaths, 2);
    }
    Counted* alive = new Counted(&deaths);
    {
        ptrvector<Counted> v;
        v.push_back(alive);
    }
    EXPECT_EQ(deaths, 2);  // destroying the list left its item alive
    delete alive;
}

} // namespace
