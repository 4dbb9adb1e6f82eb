// Pictures whose layer folders nest thousands deep: read, composited on the calling thread and
// on the worker pool, edited inside the innermost folder, folder edits undone, saved as PSD and
// as .qvi and read back.  Everything runs on a thread with a small stack, so any walk of the
// layer tree that needs stack in proportion to the depth overflows it.
#include "psd_picture_util.h"

#include "document/layer_ops.h"
#include "formats/qvi_file.h"
#include "tests/support/processors.h"
#include "tests/support/sanitizer.h"
#include "tests/support/test_support.h"

#include <pthread.h>

#include <functional>

using namespace paint;

namespace {

#if defined(QV_TEST_SANITIZED)
// A sanitizer's run is many times slower, and its frames several times larger.
constexpr int DEPTH = 1000;
constexpr std::size_t SMALL_STACK = 2048 * 1024;
#else
constexpr int DEPTH = 3000;
// The work itself needs about half of it; the folders would need far more at even a hundred
// bytes a level.
constexpr std::size_t SMALL_STACK = 256 * 1024;
#endif
// Two tiles side by side, each with ink in its top rows, so that a batch of the worker pool
// composes the whole depth on several threads at once.
constexpr int WIDTH = 128;
constexpr int HEIGHT = 64;
constexpr int INK_ROWS = 8;
constexpr int INK = 40;

// Big-endian PSD fields.
struct psd_bytes {
    std::vector<unsigned char> b;
    psd_bytes& raw(const std::string& s)
    {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    psd_bytes& bytes(const std::vector<unsigned char>& v)
    {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
    psd_bytes& u8(int v)
    {
        b.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    psd_bytes& u16(int v) { return u8(v >> 8).u8(v); }
    psd_bytes& u32(std::uint32_t v) { return u16(static_cast<int>(v >> 16)).u16(static_cast<int>(v & 0xffff)); }
};

// `depth` folders, one inside the other, around a layer of grey ink across the top rows.
// Normal folders nest in the compositing tree; pass-through folders dissolve into it.
std::vector<unsigned char> nested_psd(int depth, bool pass_through)
{
    const std::vector<unsigned char> empty_channel{0, 0};
    std::vector<unsigned char> ink_channel{0, 0};
    ink_channel.insert(ink_channel.end(), static_cast<std::size_t>(INK_ROWS * WIDTH), INK);
    std::vector<unsigned char> alpha_channel{0, 0};
    alpha_channel.insert(alpha_channel.end(), static_cast<std::size_t>(INK_ROWS * WIDTH), 255);

    psd_bytes records;
    psd_bytes data;
    auto layer = [&](int bottom, int right, const std::string& name, int section) {
        records.u32(0).u32(0).u32(static_cast<std::uint32_t>(bottom)).u32(static_cast<std::uint32_t>(right)).u16(4);
        for (int id : {-1, 0, 1, 2}) {
            const std::vector<unsigned char>& channel =
                bottom == 0 ? empty_channel : id == -1 ? alpha_channel : ink_channel;
            records.u16(id & 0xffff).u32(static_cast<std::uint32_t>(channel.size()));
            data.bytes(channel);
        }
        const bool pass = pass_through && (section == 1 || section == 2);
        records.raw("8BIM").raw(pass ? "pass" : "norm").u8(255).u8(0).u8(0).u8(0);
        psd_bytes extra;
        extra.u32(0).u32(0).u8(static_cast<int>(name.size())).raw(name);
        while (extra.b.size() % 4)
            extra.u8(0);
        if (section && pass)
            extra.raw("8BIMlsct").u32(12).u32(static_cast<std::uint32_t>(section)).raw("8BIMpass");
        else if (section)
            extra.raw("8BIMlsct").u32(4).u32(static_cast<std::uint32_t>(section));
        records.u32(static_cast<std::uint32_t>(extra.b.size())).bytes(extra.b);
    };
    for (int i = 0; i < depth; ++i)
        layer(0, 0, "</Layer group>", SECTION_FOLDER_END);
    layer(INK_ROWS, WIDTH, "ink", SECTION_LAYER);
    for (int i = depth; i > 0; --i)
        layer(0, 0, "folder " + std::to_string(i), SECTION_OPEN_FOLDER);

    psd_bytes info;
    info.u16(2 * depth + 1).bytes(records.b).bytes(data.b);
    if (info.b.size() % 2)
        info.u8(0);
    psd_bytes file;
    file.raw("8BPS").u16(1).u32(0).u16(0).u16(3).u32(HEIGHT).u32(WIDTH).u16(8).u16(3);
    file.u32(0).u32(0);
    file.u32(static_cast<std::uint32_t>(info.b.size() + 8)).u32(static_cast<std::uint32_t>(info.b.size())).bytes(info.b).u32(0);
    // The merged image, white: every row one PackBits run of WIDTH bytes in runs of 128.
    file.u16(1);
    for (int i = 0; i < 3 * HEIGHT; ++i)
        file.u16(2 * WIDTH / 128);
    for (int i = 0; i < 3 * HEIGHT * WIDTH / 128; ++i)
        file.u8(129).u8(255);
    return file.b;
}

// Runs the work on a thread of its own whose stack is small, as a worker thread's may be.
void on_small_stack(const std::function<void()>& work)
{
    struct call {
        static void* run(void* arg)
        {
            try {
                (*static_cast<const std::function<void()>*>(arg))();
            } catch (const char* text) {
                ADD_FAILURE() << "thrown: " << text;
            } catch (...) {
                ADD_FAILURE() << "thrown";
            }
            return nullptr;
        }
    };
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, SMALL_STACK), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, &call::run, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// The grey level the display shows at (x, y) (red, green and blue are equal here).
int shown(Pic& pic, int x, int y)
{
    return pic.get_display_pixel(x, y).r;
}

// Recomposites every marked tile, as the views do (one batch of the pool with processors).
void refresh(Pic& pic)
{
    pic.invalidate_all_tiles(1);
}

// The ink shows at the top of every tile and nowhere else.
void expect_ink_on_top(Pic& pic)
{
    for (int x = 5; x < WIDTH; x += 64) {
        EXPECT_EQ(shown(pic, x, 2), INK) << x;
        EXPECT_EQ(shown(pic, x, 40), 255) << x;
    }
}

struct NestCase {
    const char* name;
    bool pass_through;
    int processors;
};

} // namespace

TEST(DeepFolders, OpenCompositeEditUndoSaveAndReadBack)
{
    const NestCase cases[] = {
        {"normal folders, one processor", false, 1},
        {"normal folders, four processors", false, 4},
        {"pass-through folders, four processors", true, 4},
    };
    qvtest::TempDir dir;
    psdtest::Pools pools;
    qvtest::Processors processors;
    for (const NestCase& c : cases) {
        SCOPED_TRACE(c.name);
        processors.use(c.processors);
        const std::string path = dir.path() + "/nested.psd";
        psdtest::save_bytes(path, nested_psd(DEPTH, c.pass_through));
        on_small_stack([&] {
            std::unique_ptr<Pic> pic = psdtest::load(&pools.tiles, path);
            ASSERT_EQ(pic->layer_count(), 2 * DEPTH + 1);
            Layer* ink = pic->layer_at(DEPTH);
            Layer* outer = pic->layer_at(2 * DEPTH);
            ASSERT_EQ(ink->name, "ink");
            EXPECT_EQ(ink->depth, DEPTH);
            pic->redraw_all_timed();
            expect_ink_on_top(*pic);

            // An edit of the innermost layer reaches the display through every folder.
            pic->set_current_layer(ink);
            pic->flip_layer_vertical(ink);
            refresh(*pic);
            EXPECT_EQ(shown(*pic, 5, 2), 255);
            EXPECT_EQ(shown(*pic, 5, 60), INK);
            pic->undo();
            refresh(*pic);
            expect_ink_on_top(*pic);

            // Folder edits and their undo: the outermost folder hidden, copied whole.
            Paint::set_layer_visible(pic->handle, outer, false);
            refresh(*pic);
            EXPECT_EQ(shown(*pic, 5, 2), 255);
            Paint::duplicate_folder(pic->handle, outer, false);
            EXPECT_EQ(pic->layer_count(), 2 * (2 * DEPTH + 1));
            pic->undo();
            pic->undo();
            refresh(*pic);
            EXPECT_EQ(pic->layer_count(), 2 * DEPTH + 1);
            expect_ink_on_top(*pic);

            // A layer painted inside the innermost folder merged down into the ink.
            Layer* top = pic->new_layer(DEPTH + 1);
            Paint::merge_down(pic->handle, top);
            ASSERT_EQ(pic->layer_count(), 2 * DEPTH + 1);
            refresh(*pic);
            expect_ink_on_top(*pic);

            // Saved as PSD and as .qvi, and read back.
            const std::string psd_path = dir.path() + "/saved.psd";
            const std::string qvi_path = dir.path() + "/saved.qvi";
            psdtest::save(pic.get(), psd_path);
            {
                c_write_stream out(qvi_path);
                ASSERT_TRUE(save_qvi(pic.get(), &out));
                out.close();
            }
            for (const std::string& saved : {psd_path, qvi_path}) {
                SCOPED_TRACE(saved);
                std::unique_ptr<c_read_stream> in(psdtest::open_shared(saved));
                std::unique_ptr<Pic> back(saved == psd_path ? load_psd(&pools.tiles, in.get()) : load_qvi(&pools.tiles, in.get()));
                ASSERT_EQ(back->layer_count(), 2 * DEPTH + 1);
                EXPECT_EQ(back->layer_at(DEPTH)->depth, DEPTH);
                EXPECT_EQ(back->layer_at(2 * DEPTH)->pass_through, c.pass_through ? 1 : 0);
                back->redraw_all_timed();
                expect_ink_on_top(*back);
            }
        });
    }
}
