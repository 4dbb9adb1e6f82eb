// Auto-save on the replaceable clock: when the active picture is written, under which name,
// what holds it back, and that a failed auto-save keeps the previous one.
#include "app/auto_save.h"
#include "document/picture.h"
#include "formats/psd_reader.h"
#include "foundation/params.h"
#include "foundation/stream.h"
#include "platform/mmsystem.h"
#include "platform/path_map.h"
#include "raster/layer.h"
#include "tests/app/app_test_util.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/app_pools.h"
#include "view/c_view.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>

using namespace paint;

namespace {

// The seams of a program whose folder is the test's and whose active view may be set.
class Seams : public qvtest::AppFixture {
public:
    c_view* active_view() override { return view_record; }
    c_view* view_record = nullptr;
};

// Gives -1 when the folder can't be opened and 0 when it is there but empty, so the tests can tell
// "the folder was never made" from "nothing was written into it". Names starting with a dot are
// skipped, which also drops the "." and ".." entries.
int files_in(const std::string& folder)
{
    DIR* d = opendir(folder.c_str());
    if (!d)
        return -1;
    int n = 0;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.')
            ++n;
    closedir(d);
    return n;
}

class AutoSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        seams.app_dir_override = dir.program();
        // The lambda reads now at each call, so changing the field moves the program's clock. It
        // captures the fixture, so TearDown has to unset it before the fixture goes.
        platform::set_time_source([this] { return now; });
        // These settings are globals that outlive the test, so TearDown puts the old values back.
        saved_minutes = prm::auto_save_minutes;
        saved_diff_on = prm::diff_auto_save_on;
        saved_diff_seconds = prm::diff_auto_save_seconds;
        prm::auto_save_minutes = 1;
        pic.reset(new Pic(&seams.tiles, 64, 64));
        pic->set_current_layer(pic->new_layer(0));
        pic->file_name = "a.psd";
        pic->last_auto_save_time = now;
        pic->last_diff_auto_save_time = now;
    }
    void TearDown() override
    {
        platform::set_time_source(nullptr);
        prm::auto_save_minutes = saved_minutes;
        prm::diff_auto_save_on = saved_diff_on;
        prm::diff_auto_save_seconds = saved_diff_seconds;
    }
    // The idle passes from now to `until`, every 100 ms.
    void run_until(DWORD until)
    {
        // From 5000 to 20000 this passes at 5000, 5100 and so on up to 19900, and the last pass
        // below lands exactly on 20000. An `until` earlier than now would set the clock back.
        for (; now < until; now += 100)
            app_auto_save(pic.get());
        now = until;
        app_auto_save(pic.get());
    }
    std::string file(const std::string& name) { return dir.file("auto_save/" + name); }

    // Declared before pic so that it is destroyed after it: the picture is built on the address of
    // seams.tiles.
    Seams seams;
    qvtest::ProgramDir dir{false};
    DWORD now = 5000;
    std::unique_ptr<Pic> pic;
    int saved_minutes = 0;
    bool saved_diff_on = false;
    int saved_diff_seconds = 60;
};

TEST_F(AutoSave, AChangedPictureIsWrittenAMinuteAfterTheFirstChange)
{
    pic->mark_saved();
    run_until(20000);
    EXPECT_EQ(files_in(dir.file("auto_save")), -1);
    pic->new_layer(1); // the first change
    const DWORD changed = now;
    run_until(changed + 60000);
    // Counted from the stamp of 5000, the save would have been due at about 65000. No file at
    // 80000 shows that the minute runs from the change at 20000.
    EXPECT_FALSE(qvtest::exists(file("auto_save_a.psd")));
    run_until(changed + 60200);
    ASSERT_TRUE(qvtest::exists(file("auto_save_a.psd")));
    {
        c_read_stream in(platform::to_program_path(file("auto_save_a.psd")));
        std::unique_ptr<Pic> back(load_psd(&seams.tiles, &in));
        EXPECT_EQ(back->layer_count(), 2);
    }
    // Still changed: again about a minute later, not before.
    const std::string first = qvtest::file_content(file("auto_save_a.psd"));
    pic->new_layer(2);
    // The first save came between 60000 and 60200 after the change, so only about 40 seconds have
    // passed here, while 121000 is more than a minute after it.
    run_until(changed + 100000);
    EXPECT_EQ(qvtest::file_content(file("auto_save_a.psd")), first);
    run_until(changed + 121000);
    EXPECT_NE(qvtest::file_content(file("auto_save_a.psd")), first);
    EXPECT_EQ(files_in(dir.file("auto_save")), 1);
}

TEST_F(AutoSave, AnUnnamedPictureIsAutoSaveDotPsd)
{
    pic->file_name.clear();
    pic->new_layer(1);
    run_until(now + 61000);
    EXPECT_TRUE(qvtest::exists(file("auto_save.psd")));
    EXPECT_EQ(auto_save_file_name("a.jpg"), "auto_save_a.jpg");
}

TEST_F(AutoSave, NothingIsWrittenWhileHeldBack)
{
    pic->new_layer(1);
    // An open edit.
    pic->edit_mode = 2;
    run_until(now + 70000);
    pic->edit_mode = 0;
    // The pen near the tablet over the active view: the due save waits for it to leave.
    c_view view(pic.get());
    seams.view_record = &view;
    view.pen_in_proximity = true;
    run_until(now + 1000);
    EXPECT_EQ(files_in(dir.file("auto_save")), -1);
    view.pen_in_proximity = false;
    // The clock stands still here: the save was already due, so one pass without the pen is
    // enough.
    app_auto_save(pic.get());
    EXPECT_TRUE(qvtest::exists(file("auto_save_a.psd")));
    // The view is a local that dies before the fixture, so the seams must let go of its address.
    seams.view_record = nullptr;
    // Only the file goes and the folder stays, so the counts below are 0 and not -1.
    std::remove(file("auto_save_a.psd").c_str());

    // The saved marker on top: never.
    pic->mark_saved();
    run_until(now + 200000);
    EXPECT_EQ(files_in(dir.file("auto_save")), 0);
    // Switched off: never.
    prm::auto_save_minutes = 0;
    pic->new_layer(2);
    run_until(now + 200000);
    EXPECT_EQ(files_in(dir.file("auto_save")), 0);
    // No picture at all must be accepted; the call only has to return.
    app_auto_save(nullptr);
}

TEST_F(AutoSave, AFailedAutoSaveKeepsThePreviousOne)
{
    pic->new_layer(1);
    run_until(now + 61000);
    const std::string first = qvtest::file_content(file("auto_save_a.psd"));
    ASSERT_FALSE(first.empty());
    pic->new_layer(2);
    {
        qvtest::WriteLimit full(300);
        // The clock jumps in one go instead of through run_until, so that the exception comes from
        // the single call that expects it.
        now += 61000;
        EXPECT_ANY_THROW(app_auto_save(pic.get()));
    }
    EXPECT_EQ(qvtest::file_content(file("auto_save_a.psd")), first);
    EXPECT_EQ(files_in(dir.file("auto_save")), 1);
    // The next try comes a full interval later.
    now += 30000;
    app_auto_save(pic.get());
    EXPECT_EQ(qvtest::file_content(file("auto_save_a.psd")), first);
    // This makes 61 seconds since the failed try, which restarted the interval just as a
    // successful save does.
    now += 31000;
    app_auto_save(pic.get());
    EXPECT_NE(qvtest::file_content(file("auto_save_a.psd")), first);
}

TEST_F(AutoSave, TheDifferentialAutoSaveOnlyMakesTheFolder)
{
    prm::auto_save_minutes = 0;
    prm::diff_auto_save_seconds = 60;
    pic->new_layer(1);
    const DWORD start = now;
    for (; now <= start + 59000; now += 1000)
        app_diff_auto_save(pic.get());
    EXPECT_EQ(files_in(dir.file("auto_save")), -1); // off
    prm::diff_auto_save_on = true;
    // Runs once, at exactly start + 60000: an elapsed time equal to the setting is not enough, it
    // has to be exceeded.
    for (; now <= start + 60000; now += 1000)
        app_diff_auto_save(pic.get());
    EXPECT_EQ(files_in(dir.file("auto_save")), -1); // not yet due
    // The loop left the clock at start + 61000 without a pass there, so the next one runs at start
    // + 62000.
    now += 1000;
    app_diff_auto_save(pic.get());
    EXPECT_EQ(files_in(dir.file("auto_save")), 0);
}

} // namespace
