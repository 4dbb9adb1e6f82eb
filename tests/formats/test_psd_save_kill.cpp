// A PSD save killed at a random moment, again and again: the saved name always holds the old
// or the new file whole.  The saves run in a child process (this test program started again
// with the target in its environment), which the test kills while it writes.
#include "psd_picture_util.h"
#include "foundation/stream.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/self_child.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace paint;

constexpr const char* k_child_target = "QV_SAVE_KILL_TARGET";
constexpr const char* k_child_pipe = "QV_SAVE_KILL_PIPE";

// A picture of two layers of noise, which PackBits cannot shorten: a save of some 12 MB (half
// of that in the grey edition).
std::unique_ptr<Pic> noise_picture(TileMgr* pool, unsigned seed)
{
    auto pic = std::make_unique<Pic>(pool, 1024, 1024);
    std::mt19937 random(seed);
    for (int index = 0; index < 2; ++index) {
        Layer* layer = pic->layers->insert_new_layer(index);
        layer->name = "noise " + std::to_string(index);
        for (int ty = 0; ty < pic->tiles_down; ++ty)
            for (int tx = 0; tx < pic->tiles_across; ++tx) {
                Tile* t = layer->raster_tile(tx, ty);
                layer->image->raster->pool()->alloc_tile(t);
                c_tile_access w(t);
                for (int y = 0; y < 64; ++y) {
                    unsigned char* p = w.pixel(0, y);
                    for (int i = 0; i < 64 * PIXEL_BYTES; ++i)
                        p[i] = static_cast<unsigned char>(random());
                }
                layer->set_tile_dirty(tx, ty, true);
            }
    }
    return pic;
}

void safe_save(Pic* pic, const std::string& path)
{
    c_write_stream_temp save(path, true, "");
    ASSERT_TRUE(save_psd(pic, save.stream()));
    ASSERT_TRUE(save.commit());
}

// The child: saves the two versions in turn until it is killed, telling the pipe as each
// save begins.
[[noreturn]] void save_until_killed(const std::string& target, int pipe_fd)
{
    psdtest::Pools pools;
    std::unique_ptr<Pic> versions[2] = {noise_picture(&pools.tiles, 1), noise_picture(&pools.tiles, 2)};
    for (int i = 0; i < 1000; ++i) {
        const char mark = 's';
        if (::write(pipe_fd, &mark, 1) != 1)
            break;
        safe_save(versions[(i + 1) % 2].get(), target);
    }
    std::_Exit(0);
}

TEST(PsdSaveKill, AKilledSaveLeavesTheOldOrTheNewFileWhole)
{
    if (const char* target = std::getenv(k_child_target))
        save_until_killed(target, std::atoi(std::getenv(k_child_pipe)));

    qvtest::TempDir dir;
    const std::string doc = dir.path() + "/doc.psd";
    std::string versions[2];
    long long save_ms = 0;
    {
        psdtest::Pools pools;
        for (unsigned v = 0; v < 2; ++v) {
            auto pic = noise_picture(&pools.tiles, v + 1);
            const auto started = std::chrono::steady_clock::now();
            safe_save(pic.get(), doc);
            save_ms += std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                           .count();
            versions[v] = qvtest::file_content(doc);
        }
    }
    save_ms /= 2;
    ASSERT_GT(versions[0].size(), 4u << 20);
    ASSERT_NE(versions[0], versions[1]);

    qvtest::SelfChild child_program(std::string(k_child_target) + "=" + doc, k_child_pipe,
                                    "PsdSaveKill.AKilledSaveLeavesTheOldOrTheNewFileWhole");

    std::mt19937 random(std::random_device{}());
    int caught_writing = 0;
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE(run);
        const size_t left_before = qvtest::names_ending(dir.path(), ".qvtmp").size();
        int from_child = -1;
        const pid_t child = child_program.start(from_child);
        ASSERT_GE(child, 0);
        // A random moment of the first or the second save of the child.
        char mark = 0;
        ASSERT_EQ(::read(from_child, &mark, 1), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(
            std::uniform_int_distribution<long long>(0, 2 * save_ms)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(from_child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";

        const std::string now = qvtest::file_content(doc);
        EXPECT_TRUE(now == versions[0] || now == versions[1]) << "a partial file of " << now.size() << " bytes";
        const std::string backup = qvtest::file_content(doc + ".bak");
        EXPECT_TRUE(backup == versions[0] || backup == versions[1]) << "a partial backup of " << backup.size();
        // What the killed save left behind stays; the next saves go round it.
        if (qvtest::names_ending(dir.path(), ".qvtmp").size() > left_before)
            ++caught_writing;
    }
    // Nearly every kill comes while a save writes; at least one surely does.
    EXPECT_GT(caught_writing, 0);
}

} // namespace
