// Picture paths: named paths with the temporary one, the guide path and the tool path, and
// the listener calls that ask views to draw or erase sub-paths.
#include "document/pic_listener.h"
#include "document/picture.h"
#include "foundation/path_records.h"
#include "tests/support/app_pools.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace paint;

namespace {

// Listener calls as text, in order; paths, sub-paths and items are named by their place in
// `names`, where an object not named yet is appended.
class PathRecorder : public PicListener {
public:
    PathRecorder() : PicListener("paths") {}
    // Numbers follow the order of first mention, unless a test fills `names` beforehand to fix
    // them. Pointers are compared but not dereferenced, so an object that has since been deleted
    // can still be named. Null returns early and takes no number.
    std::string name_of(const void* p)
    {
        if (!p)
            return "null";
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == p)
                return "#" + std::to_string(i);
        names.push_back(p);
        return "#" + std::to_string(names.size() - 1);
    }
    void on_path_added(Path* path) override { calls.push_back("added " + name_of(path)); }
    // The new path comes first and the old one second, so "current #1 #0" says that #1 took over
    // from #0.
    void on_current_path_changed(Path* n, Path* o) override
    {
        calls.push_back("current " + name_of(n) + " " + name_of(o));
    }
    // The mode is written as its number: the expectations below show SUB_PATH_DRAW as 2 and
    // SUB_PATH_ERASE as -2.
    void on_sub_path_shown(SubPath* s, int mode, bool last) override
    {
        calls.push_back("shown " + name_of(s) + " " + std::to_string(mode) + (last ? " last" : ""));
    }
    // C++ does not fix which operand of + is evaluated first, so two items new to `names` could be
    // numbered either way round. The tests register their items before the call for that reason.
    void on_segment_changed(c_path_item* item, c_path_item* next, int f1, int f2) override
    {
        calls.push_back("segment " + name_of(item) + " " + name_of(next) + " " + std::to_string(f1) + " " +
                        std::to_string(f2));
    }
    std::vector<const void*> names;
    std::vector<std::string> calls;
};

// A picture with the recorder attached. Member order matters: `app` owns the tile pool that `pic`
// is built on, so it is declared first and destroyed last. The listener is removed in the
// destructor body, while both `pic` and `rec` still exist.
struct PathDoc {
    PathDoc() : pic(&app.tiles, 64, 64) { pic.add_listener(&rec); }
    ~PathDoc() { pic.remove_listener(&rec); }
    qvtest::AppFixture app;
    Pic pic;
    PathRecorder rec;
    // Calls made through this go by way of the base interface, while the tests read the picture's
    // fields directly from `pic`.
    CPicture& iface() { return pic; }
};

} // namespace

TEST(PicturePaths, NamedSubPathsGoToTheTemporaryPathMadeOnce)
{
    PathDoc doc;
    CPicture& pic = doc.iface();
    EXPECT_EQ(pic.named_path_count(), 0);
    pic.begin_named_sub_path();
    ASSERT_EQ(pic.named_path_count(), 1);
    Path* temp = pic.named_path_at(0);
    EXPECT_EQ(temp->name, "temp");
    // The path is announced as added before it becomes current, so a listener already knows it
    // when the second call arrives. The old path is null because nothing was current.
    EXPECT_EQ(doc.rec.calls, (std::vector<std::string>{"added #0", "current #0 null"}));
    ASSERT_EQ(temp->sub_paths.size(), 1);
    EXPECT_EQ(doc.pic.current_named_sub_path, temp->sub_paths.at(0));
    pic.begin_named_sub_path();
    EXPECT_EQ(pic.named_path_count(), 1);
    EXPECT_EQ(temp->sub_paths.size(), 2);
    // A further sub-path on the path that is already current makes no listener call.
    EXPECT_EQ(doc.rec.calls.size(), 2u);

    // The current path again: nothing, the sub-path stays.
    SubPath* sub = doc.pic.current_named_sub_path;
    pic.set_current_named_path(temp);
    EXPECT_EQ(doc.rec.calls.size(), 2u);
    EXPECT_EQ(doc.pic.current_named_sub_path, sub);

    Path* unnamed = doc.pic.add_named_path("");
    EXPECT_EQ(doc.rec.calls.back(), "added #1");
    EXPECT_EQ(unnamed->name, "");
    EXPECT_EQ(pic.named_path_count(), 2);
    // With two paths the valid indices are 0 and 1. One past the end and a negative index both
    // give null.
    EXPECT_EQ(pic.named_path_at(2), nullptr);
    EXPECT_EQ(pic.named_path_at(-1), nullptr);
    EXPECT_EQ(doc.pic.current_named_path, temp); // adding does not make it current
    pic.set_current_named_path(unnamed);
    // Switching paths drops the current sub-path pointer but leaves the sub-paths in the old path,
    // as the count of 2 for `temp` below confirms.
    EXPECT_EQ(doc.pic.current_named_sub_path, nullptr);
    EXPECT_EQ(doc.rec.calls.back(), "current #1 #0");
    // With a named path current, sub-paths go to it and the temporary one stays as it was.
    pic.begin_named_sub_path();
    EXPECT_EQ(unnamed->sub_paths.size(), 1);
    EXPECT_EQ(temp->sub_paths.size(), 2);
    // With no current path the next sub-path goes back to the existing temporary path: the path
    // count stays at 2 and `temp` grows from 2 to 3 sub-paths.
    pic.set_current_named_path(nullptr);
    pic.begin_named_sub_path();
    EXPECT_EQ(pic.named_path_count(), 2);
    EXPECT_EQ(temp->sub_paths.size(), 3);
}

TEST(PicturePaths, DeletingANamedPathRemovesOnlyAPathOfTheList)
{
    // Paths "a" and "b" (as many as `paths` says), "a" current with one sub-path when
    // `current`; `target` is the index of the path deleted, -1 a path of no list, -2 null.
    struct Case {
        const char* name;
        int paths;
        bool current;
        int target;
        // Names of the remaining paths, in list order.
        std::vector<std::string> left;
        bool current_after;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"the current path", 2, true, 0, {"b"}, false, {"current null #0"}},
        {"another path", 2, true, 1, {"a"}, true, {}},
        {"a path of no list", 2, true, -1, {"a", "b"}, true, {}},
        {"null", 2, true, -2, {"a", "b"}, true, {}},
        {"empty list", 0, false, -1, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathDoc doc;
        Pic& pic = doc.pic;
        std::vector<Path*> paths;
        for (int i = 0; i < c.paths; ++i)
            paths.push_back(pic.add_named_path(i == 0 ? "a" : "b"));
        if (c.current) {
            pic.set_current_named_path(paths[0]);
            pic.begin_named_sub_path();
        }
        // This path belongs to no picture and is owned here, so the call must leave it alone or it
        // would be deleted twice.
        std::unique_ptr<Path> stranger(new_path());
        Path* target = c.target >= 0 ? paths[c.target] : c.target == -1 ? stranger.get() : nullptr;
        // Fixes the first path as #0 and then drops the calls made during the setup. For the empty
        // list the entry is null, which does no harm since name_of answers null before it
        // searches.
        doc.rec.names = {paths.empty() ? nullptr : paths[0]};
        doc.rec.calls.clear();

        EXPECT_NO_THROW(pic.delete_named_path(target));
        std::vector<std::string> left;
        for (int i = 0; i < pic.named_path_count(); ++i)
            left.push_back(pic.named_path_at(i)->name);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(doc.rec.calls, c.calls);
        EXPECT_EQ(pic.current_named_path, c.current_after ? paths[0] : nullptr);
        // The current sub-path belongs to the current path, so both pointers must be cleared
        // together or both stay.
        EXPECT_EQ(pic.current_named_sub_path != nullptr, c.current_after);
    }
}

TEST(PicturePaths, DeletingTheTemporaryPathMakesAFreshOneOnTheNextSubPath)
{
    PathDoc doc;
    Pic& pic = doc.pic;
    pic.begin_named_sub_path();
    Path* temp = pic.temp_named_path;
    ASSERT_NE(temp, nullptr);
    pic.delete_named_path(temp);
    EXPECT_EQ(pic.named_path_count(), 0);
    // The picture's own pointer to the temporary path has to be cleared along with the list entry.
    // Otherwise the next begin_named_sub_path would add to a deleted path instead of making a new
    // one.
    EXPECT_EQ(pic.temp_named_path, nullptr);
    EXPECT_EQ(pic.current_named_path, nullptr);
    pic.begin_named_sub_path();
    ASSERT_EQ(pic.named_path_count(), 1);
    EXPECT_EQ(pic.named_path_at(0)->name, "temp");
    EXPECT_EQ(pic.named_path_at(0)->sub_paths.size(), 1);
    EXPECT_EQ(pic.current_named_path, pic.named_path_at(0));
}

TEST(PicturePaths, PathShownMarksOnlyTheFinalSubPathLast)
{
    PathDoc doc;
    CPicture& pic = doc.iface();
    std::unique_ptr<Path> path(new_path());
    for (int i = 0; i < 3; ++i)
        path->sub_paths.push_back(new SubPath);
    // Naming the sub-paths by their index makes the recorded text show the order of the calls as
    // well.
    doc.rec.names = {path->sub_paths.at(0), path->sub_paths.at(1), path->sub_paths.at(2)};
    pic.notify_path_shown(path.get(), SUB_PATH_DRAW, true);
    EXPECT_EQ(doc.rec.calls, (std::vector<std::string>{"shown #0 2", "shown #1 2", "shown #2 2 last"}));
    doc.rec.calls.clear();
    // When the caller passes false, the final sub-path is not marked either, so the flag needs
    // both the caller's true and the last position.
    pic.notify_path_shown(path.get(), SUB_PATH_ERASE, false);
    EXPECT_EQ(doc.rec.calls, (std::vector<std::string>{"shown #0 -2", "shown #1 -2", "shown #2 -2"}));
    doc.rec.calls.clear();
    pic.notify_path_shown(nullptr, SUB_PATH_DRAW, true);
    EXPECT_TRUE(doc.rec.calls.empty());

    c_path_item a, b;
    doc.rec.names = {&a, &b};
    pic.notify_segment_changed2(&a, &b, 1, 0);
    EXPECT_EQ(doc.rec.calls, (std::vector<std::string>{"segment #0 #1 1 0"}));
}

TEST(PicturePaths, ToolSubPathIsErasedAndDeletedWhenReplaced)
{
    PathDoc doc;
    CPicture& pic = doc.iface();
    pic.begin_tool_sub_path();
    SubPath* started = doc.pic.current_tool_sub_path;
    ASSERT_EQ(doc.pic.tool_path->sub_paths.size(), 1);
    doc.rec.names = {started};
    // The sub-path begun above sits in the tool path's list. Replacing it with null reports the
    // erase, takes it out of the list and clears the current pointer.
    pic.set_tool_sub_path(nullptr);
    EXPECT_EQ(doc.rec.calls, (std::vector<std::string>{"shown #0 -2 last"}));
    EXPECT_EQ(doc.pic.tool_path->sub_paths.size(), 0);
    EXPECT_EQ(doc.pic.current_tool_sub_path, nullptr);

    // A sub-path handed over is drawn, then erased and deleted by the next one; handing over
    // the current one again changes nothing.
    SubPath* first = new SubPath;
    SubPath* second = new SubPath;
    // A fresh name list keeps the numbering right even if `new` hands out the address of the
    // sub-path just deleted.
    doc.rec.names = {first, second};
    doc.rec.calls.clear();
    pic.set_tool_sub_path(first);
    pic.set_tool_sub_path(first);
    pic.set_tool_sub_path(second);
    // Three calls to the setter give three records: the first draws #0, the repeat adds nothing,
    // and the last erases #0 before it draws #1.
    EXPECT_EQ(doc.rec.calls, (std::vector<std::string>{"shown #0 2 last", "shown #0 -2 last", "shown #1 2 last"}));
    EXPECT_EQ(doc.pic.current_tool_sub_path, second);
    // A sub-path handed over is held through the current pointer and is not entered in the tool
    // path's list, unlike one made by begin_tool_sub_path.
    EXPECT_EQ(doc.pic.tool_path->sub_paths.size(), 0);
    // A new tool path starts empty; the picture deletes what it held (the sanitizer builds
    // would report a leak otherwise).
    Path* fresh = pic.new_tool_path();
    EXPECT_EQ(fresh, doc.pic.tool_path);
    EXPECT_EQ(fresh->sub_paths.size(), 0);
    EXPECT_EQ(doc.pic.current_tool_sub_path, nullptr);
    pic.set_tool_sub_path(new SubPath); // still held when the picture goes
}

TEST(PicturePaths, GuideSubPathsAreCopiesTheCallerKeeps)
{
    PathDoc doc;
    CPicture& pic = doc.iface();
    // This sub-path lives on the stack, so the picture must take a copy: deleting this object
    // itself would be undefined behaviour.
    SubPath mine;
    mine.items.push_back(new c_path_item);
    mine.items.at(0)->anchor = c_dpoint(3, 4);
    pic.add_guide_sub_path(&mine);
    ASSERT_EQ(doc.pic.guide_path->sub_paths.size(), 1);
    SubPath* copy = doc.pic.current_guide_sub_path;
    ASSERT_NE(copy, &mine);
    ASSERT_EQ(copy->items.size(), 1);
    EXPECT_EQ(copy->items.at(0)->anchor.x, 3);
    pic.remove_guide_sub_path();
    EXPECT_EQ(doc.pic.guide_path->sub_paths.size(), 0);
    EXPECT_EQ(doc.pic.current_guide_sub_path, nullptr);
    // Removing the guide's copy leaves the caller's item in place.
    EXPECT_EQ(mine.items.size(), 1);
    pic.remove_guide_sub_path(); // nothing current: nothing happens

    pic.begin_guide_sub_path();
    pic.begin_guide_sub_path();
    EXPECT_EQ(doc.pic.guide_path->sub_paths.size(), 2);
    Path* fresh = pic.new_guide_path();
    EXPECT_EQ(fresh, doc.pic.guide_path);
    EXPECT_EQ(fresh->sub_paths.size(), 0);
    EXPECT_EQ(doc.pic.current_guide_sub_path, nullptr);
    // Nothing done to the guide path in this test reaches the listeners, in contrast to the tool
    // path.
    EXPECT_TRUE(doc.rec.calls.empty());
}

TEST(PicturePaths, SegmentNotificationReachesListenersOnlyForAWholeSegment)
{
    PathDoc doc;
    SubPath sub;
    // Three items make two segments: 0 joins items 0 and 1, and 1 joins items 1 and 2. Index 2
    // therefore has no next item.
    for (int i = 0; i < 3; ++i)
        sub.add_item(c_dpoint(i, 0), c_dpoint(i, 0), c_dpoint(i, 0), 1.0, 2.0);
    doc.rec.name_of(sub.items.at(0));
    doc.rec.name_of(sub.items.at(1));
    doc.rec.name_of(sub.items.at(2));

    // Index -1, the last item's index, past the end and a null sub-path: no listener call.
    for (int index : {-1, 2, 3})
        doc.iface().notify_segment_changed(&sub, index, SUB_PATH_DRAW, 1);
    doc.iface().notify_segment_changed(nullptr, 0, SUB_PATH_DRAW, 1);
    EXPECT_TRUE(doc.rec.calls.empty());

    // Index 1 is passed on as items #1 and #2, followed by the mode and the last argument
    // unchanged, which gives "segment #1 #2 -2 0".
    doc.iface().notify_segment_changed(&sub, 1, SUB_PATH_ERASE, 0);
    doc.iface().notify_segment_changed(&sub, 0, SUB_PATH_DRAW, 1);
    EXPECT_EQ(doc.rec.calls, (std::vector<std::string>{"segment #1 #2 -2 0", "segment #0 #1 2 1"}));
}
