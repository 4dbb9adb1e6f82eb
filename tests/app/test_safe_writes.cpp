// Every file the program writes over an earlier one, written again while the device fails
// (full at once, full part way through, a failing sync, a failing rename): the earlier file
// stays byte for byte, no temporary file is left, and the user is told.  The files written at
// shutdown (settings, key files, brushes, recent lists) are named together in one message.
#include "app/app_object.h"
#include "app/document_dialogs.h"
#include "app/key_cmd.h"
#include "app/kisekae_export.h"
#include "brush/brush_mgr.h"
#include "brush/brush_set.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/params.h"
#include "geometry/swatch_files.h"
#include "geometry/swatch_table.h"
#include "platform/commdlg.h"
#include "platform/path_map.h"
#include "platform/winbase.h"
#include "platform/winuser.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tests/app/app_test_util.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace paint;

namespace {

// The regular files of a folder, name to content.
std::map<std::string, std::string> files_in_folder(const std::string& folder)
{
    std::map<std::string, std::string> out;
    // A folder that cannot be opened gives an empty map, the same as one without files.
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            struct stat st;
            // lstat does not follow links, so symbolic links are left out along with folders,
            // including "." and "..".
            if (::lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                out[name] = qvtest::file_content(folder + "/" + name);
        }
        closedir(d);
    }
    return out;
}

// The two ways of failing are independent settings; each case below uses one and leaves the other
// at its harmless value.
struct safe_write_fault {
    const char* name;
    long long write_limit;  // bytes the device still takes; -1 without limit
    platform::file_fault fault;
};

// A limit of 0 refuses the very first byte, while 100 lets a write begin and then stops it. With
// -1 all bytes are taken, so the failure comes only after the content has been written.
const safe_write_fault k_safe_write_faults[] = {
    {"the disk is full", 0, platform::file_fault::none},
    {"the disk fills part way through", 100, platform::file_fault::none},
    {"the sync fails", -1, platform::file_fault::sync},
    {"the rename fails", -1, platform::file_fault::replace},
};

// The device fails as the case says while the object lives.
struct SafeWriteFailingDevice {
    explicit SafeWriteFailingDevice(const safe_write_fault& f)
    {
        platform::set_write_limit(f.write_limit);
        platform::set_file_fault(f.fault);
    }
    // Puts both settings back even when an assertion leaves the block early, so that later writes
    // succeed again.
    ~SafeWriteFailingDevice()
    {
        platform::set_write_limit(-1);
        platform::set_file_fault(platform::file_fault::none);
    }
};

// The save dialogs answered with a file of the test's folder; the web size dialog takes half
// the picture's size.
class SafeWriteAnswers : public c_document_dialogs {
public:
    std::string save_file_name(const std::string&, const std::string&, const std::string&) override
    {
        return answer;
    }
    // For the fixture's 128 x 64 picture this asks for 64 x 32.
    int save_web(Pic* picture, int& width, int& height) override
    {
        width = picture->width / 2;
        height = picture->height / 2;
        return 1;
    }
    // A system path, set by a test before it triggers a dialog. It is returned here as it stands,
    // whereas the fixture's file dialog handler converts it to program form.
    std::string answer;
};

// Runs a whole application on a folder of its own, with dialogs answered and message texts
// collected. Destroying app is the shutdown under test, so tests do it themselves and call start()
// for a new one.
class SafeWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        platform::set_message_box_handler([this](const std::string& text, const std::string&, UINT) {
            messages.push_back(text);
            return 1;
        });
        platform::set_file_dialog_handler([this](const platform::file_dialog_request&) {
            return platform::to_program_path(dialogs.answer);
        });
        set_document_dialogs(&dialogs);
        mkdir(sys("out").c_str(), 0755);
        // Comes last, so the application starts with its dialogs and message handler already in
        // place.
        start();
    }
    void TearDown() override
    {
        // The shutdown may still report messages, so it has to run while the handlers are
        // installed. It cannot be left to the fixture's destructor either, because messages is
        // declared after app and would be destroyed before it.
        app.reset();
        set_document_dialogs(nullptr);
        platform::set_file_dialog_handler(nullptr);
        platform::set_message_box_handler(nullptr);
    }
    void start()
    {
        // reset() builds the new application before deleting an old one, so callers drop the old
        // one first; two never exist together. pic is then taken anew from the new application.
        app.reset(new c_paint_app(parts));
        pic = static_cast<Pic*>(app->new_picture(128, 64, 72, ""));
        for (const char* name : {"red@dress", "blue@dress"}) {
            Layer* l = pic->layers->insert_new_layer(pic->layer_count());
            l->name = name;
        }
        // The layers were inserted and named directly, so the tree is rebuilt once after both.
        pic->rebuild_layer_tree();
    }
    // Paints every layer's first tile in a grey of the round, so that each write differs from
    // the one before.
    void repaint(int round)
    {
        for (int i = 0; i < pic->layer_count(); ++i) {
            Layer* l = pic->layer_at(i);
            Tile* t = l->image->raster->get_tile(0, 0);
            // The tile is allocated before it is opened for writing.
            l->image->raster->pool()->alloc_tile(t);
            c_tile_access w(t);
            // x counts bytes, not pixels, and the sum wraps at 256. The first byte of layer 0 is
            // 40 in round 1, 80 in round 2 and 280 - 256 = 24 in round 7, so consecutive rounds
            // always differ.
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64 * PIXEL_BYTES; ++x)
                    w.pixel(0, y)[x] = static_cast<unsigned char>(round * 40 + i * 20 + x + y);
            pic->invalidate_layer(l);
        }
        pic->invalidate_all_tiles(1);
    }
    // Everything the program keeps at shutdown, changed so that the next shutdown writes new
    // content into every file.
    void change_kept_state(int round)
    {
        // The tag makes every text value new. The opacity display flag has only two values and
        // takes the parity, 1 in round 1 and 0 in round 2, so it changes between consecutive
        // rounds.
        const std::string tag = std::to_string(round);
        app->add_recent_file(dir.program() + "\\recent" + tag + ".psd");
        app->add_recent_folder(dir.program() + "\\folder" + tag);
        c_key_cmd2* record = app->key_cmd(0, 'A');
        record->enabled = 1;
        record->layer_name = "layer " + tag;
        set_param_string(30701, "folder " + tag);
        get_brush_mgr()->brush_set_at(0)->name = "set " + tag;
        *g_layer_opacity_display = round % 2;
        get_layout_config_file()->set_string("safe_write_round", tag);
    }
    std::string sys(const std::string& relative) const { return dir.file(relative); }
    // Looks in the program folder, config and out, and returns bare names without their folder.
    std::vector<std::string> temporaries() const
    {
        std::vector<std::string> left;
        for (const std::string& folder : {dir.system_path, sys("config"), sys("out")})
            for (const std::string& name : qvtest::names_ending(folder, ".qvtmp"))
                left.push_back(name);
        return left;
    }

    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir;
    // Built from dir, so it must be declared after it.
    qvtest::RecordingParts parts{dir.program()};
    SafeWriteAnswers dialogs;
    std::unique_ptr<c_paint_app> app;
    // Not owned; it is valid only until app is reset.
    Pic* pic = nullptr;
    std::vector<std::string> messages;
};

// Each fault uses two rounds. In the first pass round 1 is saved by a normal shutdown and becomes
// the earlier content; round 2 is what the failing shutdown tries to write over it.
TEST_F(SafeWrites, TheFilesWrittenAtShutdownKeepTheirContentAndAreNamedInOneMessage)
{
    const std::vector<std::string> kept = {"qv.cfg",   "layout.cfg",    "config2.cfg",      "key.txt",
                                           "key2.dat", "brush.cfg",     "brushset00.cfg",   "recent_files.txt",
                                           "recent_folders.txt"};
    int round = 0;
    for (const safe_write_fault& f : k_safe_write_faults) {
        SCOPED_TRACE(f.name);
        change_kept_state(++round);
        app.reset();  // the earlier files
        start();
        change_kept_state(++round);
        const auto before = files_in_folder(sys("config"));
        // Each file must exist beforehand, otherwise its survival would prove nothing.
        for (const std::string& name : kept)
            ASSERT_EQ(before.count(name), 1u) << name;
        messages.clear();
        {
            SafeWriteFailingDevice device(f);
            // This shutdown writes while the device fails. The block then ends, so the folder is
            // read back with the device working.
            app.reset();
        }
        // Compares the whole folder, so an extra or missing file fails as well as a changed one.
        EXPECT_EQ(files_in_folder(sys("config")), before);
        EXPECT_TRUE(temporaries().empty());
        ASSERT_EQ(messages.size(), 1u);
        // rfind with position 0 tests for a prefix: the message opens with the failure text and
        // the paths follow.
        EXPECT_EQ(messages[0].rfind("ファイルの保存に失敗しました\n", 0), 0u) << messages[0];
        for (const std::string& name : kept)
            EXPECT_NE(messages[0].find(sys("config/" + name)), std::string::npos) << name << "\n" << messages[0];
        start();
    }
}

// Every kind of export meets every fault. Each pair first writes normally to create the earlier
// file, then writes again under the fault, with the same function both times.
TEST_F(SafeWrites, AnExportOverAnEarlierOneKeepsItWhenTheWriteFails)
{
    const std::string failed = "ファイルの保存に失敗しました";
    struct safe_write_export {
        const char* name;
        std::string folder;                    // whose files are compared
        std::function<bool()> write;           // true when the program says it wrote
        std::string message;                   // what the user is told, from its start
    };
    c_swatch_palette_files_scope palettes;
    // The functions capture by reference and set their dialog answer or file name on each call, so
    // the kinds do not depend on their order.
    const std::vector<safe_write_export> kinds = {
        {"save for web", sys("out"),
         [&] {
             dialogs.answer = sys("out/web.jpg");
             return app->save_web_dialog(pic);
         },
         failed},
        {"picture saved as PNG", sys("out"),
         [&] {
             // This kind goes through no dialog: the target is the picture's own folder, in
             // program form with a closing backslash, plus its file name.
             pic->folder = platform::to_program_path(sys("out")) + "\\";
             pic->file_name = "picture.png";
             return app->save(pic);
         },
         failed},
        {"layer export", sys("out"),
         [&] {
             dialogs.answer = sys("out/layer.png");
             return app->export_png_dialog(pic, pic->layer_at(1));
         },
         failed},
        {"dress-up export", sys("out"),
         [&] {
             dialogs.answer = sys("out/doll.html");
             return export_kisekae(pic);
         },
         failed},
        {"layout slot", sys("config"),
         [&] {
             app->save_layout_slot(2);
             // Success is read from the absence of a message, so messages must be empty before
             // each call; the loop below sees to that.
             return messages.empty();
         },
         failed + "\n" + sys("config/layout2.cfg")},
        {"swatch palette", sys("config"),
         [&] {
             swatch_table(3)->entries[7].rgb = Rgb(static_cast<unsigned char>(messages.size() + 9), 1, 2);
             // The entry was changed directly in the table, so the palette is marked as changed by
             // hand before saving.
             swatch_palette_files().mark_changed(3);
             return swatch_palette_files().save(dir.program()) == 1;
         },
         failed + "\n" + sys("config/cols03.act")},
    };
    int round = 0;
    for (const safe_write_export& kind : kinds)
        for (const safe_write_fault& f : k_safe_write_faults) {
            SCOPED_TRACE(std::string(kind.name) + ", " + f.name);
            repaint(++round);
            messages.clear();
            ASSERT_TRUE(kind.write());
            ASSERT_TRUE(messages.empty()) << messages[0];
            const auto before = files_in_folder(kind.folder);
            // New pixels for the picture exports, so that a file wrongly replaced would differ
            // from the earlier one.
            repaint(++round);
            // Starts as true, so the false expected below can only come from the failing write.
            bool wrote = true;
            {
                SafeWriteFailingDevice device(f);
                wrote = kind.write();
            }
            EXPECT_FALSE(wrote);
            EXPECT_EQ(files_in_folder(kind.folder), before);
            EXPECT_TRUE(temporaries().empty());
            ASSERT_EQ(messages.size(), 1u);
            // Only the beginning is compared: some kinds expect just the failure text, others the
            // path of the file after it.
            EXPECT_EQ(messages[0].rfind(kind.message, 0), 0u) << messages[0];
        }
}

TEST_F(SafeWrites, AWindowSettingsFileThatCannotBeWrittenIsReported)
{
    // Qt writes it aside and renames it over the old one; a folder in its place stops that.
    ASSERT_EQ(mkdir(sys("qqv2.ini").c_str(), 0755), 0);
    messages.clear();
    // No device fault is set here, so the one message expected comes from the blocked settings
    // file alone.
    app.reset();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(sys("qqv2.ini")), std::string::npos) << messages[0];
    start();
}

} // namespace
