// The document commands run through exec_command with the file dialogs and the message box
// replaced: new pictures, opening corpus PSD files and image files, saving with a backup,
// save as, saving by extension with thumbnails and previews, undo and redo, recent files.
#include "app/app_object.h"
#include "app/document_commands.h"
#include "app/document_dialogs.h"
#include "seams/app/app_commands.h"
#include "document/paper.h"
#include "document/picture.h"
#include "formats/image_files.h"
#include "formats/psd_reader.h"
#include "formats/qvi_file.h"
#include "foundation/app_config.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/cx_image.h"
#include "foundation/params.h"
#include "foundation/stream.h"
#include "foundation/string_list.h"
#include "platform/path_map.h"
#include "platform/winuser.h"
#include "raster/layer.h"
#include "tests/app/app_test_util.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/special_files.h"
#include "tests/support/test_support.h"
#include "view/c_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>

using namespace paint;
using qvtest::file_content;

namespace {

// Stands in for the dialogs of the document commands. Each answer is set by the test before it
// runs a command, and an empty file or folder answer plays the part of a cancelled dialog.
class FakeDialogs : public c_document_dialogs {
public:
    std::string open_file_name(const std::string&, const std::string& start, const std::string&) override
    {
        starts.push_back(start);
        return open_answer;
    }
    std::string save_file_name(const std::string&, const std::string& start, const std::string&) override
    {
        starts.push_back(start);
        return save_answer;
    }
    std::string existing_folder(const std::string&) override { return folder_answer; }
    // The references are written only when the answer is yes. A refusal returns before touching
    // them, so the caller keeps whatever sizes it passed in.
    bool new_image(int& w, int& h, int& r) override
    {
        if (!accept)
            return false;
        w = width;
        h = height;
        r = resolution;
        return true;
    }
    std::string open_answer;
    std::string save_answer;
    std::string folder_answer;
    // NewPictureFromTheDialog expects exactly these numbers in the picture and in the remembered
    // parameters, so a change here has to be made there too.
    int width = 800, height = 600, resolution = 350;
    bool accept = true;
    // The open and save dialogs share this list in call order, so back() is the start of the
    // latest file dialog of either kind.
    std::vector<std::string> starts;
};

// The absolute path of a corpus file as the test's folder reaches it (links not followed).
std::string corpus(const std::string& relative)
{
    // The last folder of the working directory is replaced by shared: run from /w/build,
    // "gray8/x.psd" becomes /w/shared/testdata/psd/gray8/x.psd. The tests therefore have to run
    // from a folder that is a sibling of shared.
    char buf[PATH_MAX];
    const std::string cwd = getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
    return cwd.substr(0, cwd.rfind('/')) + "/shared/testdata/psd/" + relative;
}

// Gives the folder without its closing slash, "/t/a.psd" to "/t". Comparisons with a picture's
// folder have to add the backslash that the picture keeps at its end.
std::string folder_of(const std::string& system_path)
{
    return system_path.substr(0, system_path.rfind('/'));
}

// Two path forms meet in these tests. The dialogs and the file helpers take system paths with
// slashes, while the app and the streams get program paths with backslashes; this converts from
// the first form to the second.
std::string program(const std::string& system_path)
{
    return platform::to_program_path(system_path);
}

void copy_file(const std::string& from, const std::string& to)
{
    qvtest::put_file(to, file_content(from));
}

// Runs a real c_paint_app on a temporary program folder for each test. Commands go in through
// exec_command or the app's methods, the scripted dialogs supply the names, and reports collect in
// messages and message_flags. Those two lists grow until a test clears them, so a comparison with
// one exact list also proves that nothing else was reported since the last clear.
class DocumentCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        // Each box is recorded and answered at once with 1, so no test waits for a user. The text
        // and the flags go into parallel lists, where the same index means the same box.
        platform::set_message_box_handler([this](const std::string& text, const std::string&, UINT flags) {
            messages.push_back(text);
            message_flags.push_back(static_cast<int>(flags));
            return 1;
        });
        set_document_dialogs(&dialogs);
        // The app is built last, so a message or dialog raised while it starts already meets the
        // replacements above.
        app.reset(new c_paint_app(parts));
    }
    void TearDown() override
    {
        // The app goes first, while the dialogs and the message handler are still installed. The
        // handler captures this fixture, so it must be removed before the fixture is destroyed.
        app.reset();
        set_document_dialogs(nullptr);
        platform::set_message_box_handler(nullptr);
    }
    Pic* active() { return get_active_pic(); }
    void set_option(const std::string& key, const std::string& value)
    {
        app_options_file()->set_string(key, value);
    }
    void set_option(const std::string& key, int value) { app_options_file()->set_int(key, value); }
    // A copy of a corpus file in the test's folder, under the same name.  The program reads a
    // file without sharing it, and other test programs read the corpus at the same time: an
    // open of the corpus file itself would make theirs fail while it lasts (or fail itself).
    std::string corpus_copy(const std::string& relative)
    {
        // Only the part after the last slash is kept, so two corpus files with the same name in
        // different folders would overwrite each other within one test.
        const std::string to = dir.file(relative.substr(relative.rfind('/') + 1));
        copy_file(corpus(relative), to);
        return to;
    }
    // A picture of the program with a painted layer, saved nowhere yet.
    Pic* new_picture(int w, int h)
    {
        return static_cast<Pic*>(app->new_picture(w, h, 72, ""));
    }
    // Fills a square of the current layer as one edit. The area is announced through commit_area
    // before its pixels are written, and begin_edit and end_edit enclose both;
    // UndoAndRedoByCommand then takes the whole square back with a single undo.
    void paint_square(Pic* p, int x, int y, int side, int value)
    {
        p->begin_edit(nullptr, 2);
        p->commit_area(x, y, side, side);
        for (int j = y; j < y + side; ++j)
            for (int i = x; i < x + side; ++i) {
                // The paper holds 16 bits a channel with the 8-bit value in the high byte. An
                // alpha of 65280 is 255 * 256 and reads back as 255 from the layer's tiles; a
                // value of 200 is stored as 51200.
                std::uint16_t* px = p->paper->bitmap->pixel(i, j);
                px[PAPER_ALPHA] = 65280;
                px[PAPER_BLUE] = px[PAPER_GREEN] = px[PAPER_RED] = static_cast<std::uint16_t>(value << 8);
            }
        p->end_edit();
    }

    // What each road reports for a file, message and flags: named on the command line (or
    // dropped), then chosen in the open dialog.
    std::vector<std::string> report(const std::string& system_path)
    {
        // The lists are emptied first, so the result holds the reports of this file alone. The
        // dropped file comes before the dialog, which fixes the order of the lines: a damaged file
        // gives "Unknown Error|16" and then "Unknown Error|0".
        std::vector<std::string> lines;
        messages.clear();
        message_flags.clear();
        app->open_dropped_file(program(system_path));
        dialogs.open_answer = system_path;
        exec_command(33282);
        for (std::size_t i = 0; i < messages.size(); ++i)
            lines.push_back(messages[i] + "|" + std::to_string(message_flags[i]));
        return lines;
    }

    qvtest::AppTestSeams seams;
    // Must stay above parts, whose initializer calls dir.program(); members are constructed in the
    // order of their declaration.
    qvtest::ProgramDir dir;
    qvtest::RecordingParts parts{dir.program()};
    FakeDialogs dialogs;
    std::unique_ptr<c_paint_app> app;
    std::vector<std::string> messages;
    std::vector<int> message_flags;
};

TEST_F(DocumentCommands, NewPictureFromTheDialog)
{
    EXPECT_TRUE(is_command_enabled(33281));
    exec_command(33281);
    Pic* p = active();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 800);
    EXPECT_EQ(p->height, 600);
    ASSERT_EQ(p->layer_count(), 1);
    ASSERT_NE(p->get_current_layer(), nullptr);
    EXPECT_EQ(p->get_current_layer()->name, "レイヤー1");
    EXPECT_EQ(p->untitled_number, 1);
    // The resolution is kept as 16.16 fixed point, so 350 is stored as 350 * 65536 = 22937600.
    EXPECT_EQ(p->xres_fix, 350 * 65536);
    EXPECT_EQ(p->yres_fix, 350 * 65536);
    EXPECT_TRUE(p->file_name.empty());
    ASSERT_NE(get_active_view(), nullptr);
    EXPECT_EQ(get_active_view()->picture(), p);
    EXPECT_EQ(app->views().size(), 1u);
    // The accepted size is also written to the parameters. The resolution has a parameter of its
    // own in the gray build, hence the choice by QV_GRAY below.
    EXPECT_EQ(prm::new_picture_width, 800);
    EXPECT_EQ(prm::new_picture_height, 600);
    EXPECT_EQ(QV_GRAY ? prm::new_picture_resolution_gray : prm::new_picture_resolution, 350.0);
    // A new picture has nothing to undo.
    EXPECT_FALSE(is_command_enabled(33537));

    // A second picture gets its own view and the next untitled number, and becomes the active one
    // in place of the first.
    exec_command(33281);
    ASSERT_NE(active(), p);
    EXPECT_EQ(active()->untitled_number, 2);
    EXPECT_TRUE(messages.empty());

    // Cancelled: nothing.
    dialogs.accept = false;
    exec_command(33281);
    EXPECT_EQ(app->views().size(), 2u);
}

TEST_F(DocumentCommands, NewPictureSizes)
{
    struct Case {
        int w, h;
        bool made;
        const char* message;
    };
    // Zero is the case that gets a message, and the width is tested before the height, so 0 x 0
    // complains about the width alone. Negative sizes and sizes above 30000 are refused silently;
    // 30000 itself is still accepted on either side.
    const Case cases[] = {
        {0, 0, false, "幅が0です"},  {0, 800, false, "幅が0です"},   {800, 0, false, "高さが0です"},
        {30001, 800, false, nullptr}, {800, 30001, false, nullptr}, {-5, 10, false, nullptr},
        {30000, 64, true, nullptr},   {64, 30000, true, nullptr},
    };
    for (const Case& c : cases) {
        messages.clear();
        CPicture* p = app->new_picture(c.w, c.h, 72, "");
        EXPECT_EQ(p != nullptr, c.made) << c.w << " x " << c.h;
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.w << " x " << c.h;
    }
    // 33285 makes the preset size, which nothing sets.
    messages.clear();
    // The two accepted sizes above have left views open, so the check compares with the count
    // before the command and not with zero.
    const std::size_t views = app->views().size();
    exec_command(33285);
    EXPECT_EQ(messages, std::vector<std::string>{"幅が0です"});
    EXPECT_EQ(app->views().size(), views);
}

TEST_F(DocumentCommands, OpensCorpusFiles)
{
    for (const char* file : {"generated/gen_ja-names_rgb8.psd", "gray8/pt_4x4_8bit_grayscale.psd",
                             "gray8/pt_threshold_grayscale.psd"}) {
        SCOPED_TRACE(file);
        const std::string path = corpus_copy(file);
        dialogs.open_answer = path;
        exec_command(33282);
        Pic* p = active();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(messages.empty());
        // The picture's folder is a program path with a closing backslash, to which the file name
        // can be appended directly. The recent folders and parameter 30701 hold the same folder as
        // a system path without a closing slash.
        EXPECT_EQ(p->folder, program(folder_of(path)) + "\\");
        EXPECT_EQ(p->file_name, path.substr(path.rfind('/') + 1));
        EXPECT_EQ(app->recent_files()->get(app->recent_files()->size() - 1), program(path));
        EXPECT_EQ(app->recent_folders()->get(app->recent_folders()->size() - 1), folder_of(path));
        EXPECT_EQ(get_param_string(30701, ""), folder_of(path));

        // The layers as the reader gives them, and the whole picture recomposited.
        c_read_stream in(program(path));
        // The reference is read straight from the file by the PSD reader and belongs to the test.
        // The app never sees it, so it adds no view or picture to the counts.
        std::unique_ptr<Pic> ref(load_psd(get_tile_mgr(), &in));
        ASSERT_EQ(p->layer_count(), ref->layer_count());
        for (int i = 0; i < ref->layer_count(); ++i)
            EXPECT_EQ(p->layer_at(i)->name, ref->layer_at(i)->name) << i;
        ref->redraw_all_timed();
        // About seven samples each way are enough here. The max keeps the step above zero: for the
        // 4 x 4 file 4 / 7 is 0, and the loop would never end.
        for (int y = 0; y < p->height; y += std::max(1, p->height / 7))
            for (int x = 0; x < p->width; x += std::max(1, p->width / 7)) {
                const Rgb a = p->get_display_pixel(x, y), b = ref->get_display_pixel(x, y);
                EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << x << "," << y;
            }

        // Opening it again gives the open picture without a new view.
        const std::size_t views = app->views().size();
        exec_command(33282);
        EXPECT_EQ(active(), p);
        EXPECT_EQ(app->views().size(), views);
    }
    // A missing path, another extension: null without a message.
    EXPECT_EQ(app->open_file(program(dir.file("missing.psd"))), nullptr);
    // The content does not matter here; the file exists, and its extension alone is enough to have
    // it refused.
    qvtest::put_file(dir.file("notes.txt"), "text");
    EXPECT_EQ(app->open_file(program(dir.file("notes.txt"))), nullptr);
    // A cancelled dialog opens nothing.
    dialogs.open_answer.clear();
    EXPECT_EQ(app->open_dialog(), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(DocumentCommands, OpensANativeLayeredFile)
{
    // A picture written as .qvi opens from the open dialog in a view of its own, with the
    // layers and the composite of the PSD it came from; a damaged one reports the failure
    // and opens nothing.
    const std::string psd = corpus_copy("generated/gen_ja-names_rgb8.psd");
    // Declared outside the block so that the picture outlives the stream it was read from; the
    // stream is closed at the end of the block.
    std::unique_ptr<Pic> ref;
    {
        c_read_stream in(program(psd));
        ref.reset(load_psd(get_tile_mgr(), &in));
    }
    const std::string qvi = dir.file("dress.qvi");
    {
        c_write_stream out(program(qvi));
        ASSERT_TRUE(save_qvi(ref.get(), &out));
        // Closed before the open command reads the same file, so that everything written is in it.
        out.close();
    }
    dialogs.open_answer = qvi;
    exec_command(33282);
    Pic* p = active();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(app->views().size(), 1u);
    EXPECT_EQ(p->file_name, "dress.qvi");
    ASSERT_EQ(p->layer_count(), ref->layer_count());
    for (int i = 0; i < ref->layer_count(); ++i)
        EXPECT_EQ(p->layer_at(i)->name, ref->layer_at(i)->name) << i;
    ref->redraw_all_timed();
    for (int y = 0; y < p->height; y += 5)
        for (int x = 0; x < p->width; x += 5) {
            const Rgb a = p->get_display_pixel(x, y), b = ref->get_display_pixel(x, y);
            EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << x << "," << y;
        }

    std::string damaged = file_content(qvi);
    // One changed byte in the header of an otherwise complete file, so the failure comes from the
    // value read and not from a short file.
    damaged[30] = '\x7f';  // the header's channel count
    qvtest::put_file(dir.file("damaged.qvi"), damaged);
    dialogs.open_answer = dir.file("damaged.qvi");
    exec_command(33282);
    EXPECT_EQ(messages, std::vector<std::string>{"Unknown Error"});
    EXPECT_EQ(app->views().size(), 1u);
    // The pictures are counted as well as the views: a load that fails half way must not leave a
    // picture behind without a view. The one that remains is the picture opened first.
    EXPECT_EQ(app->pictures().size(), 1u);
}

TEST_F(DocumentCommands, ARelativePathIsMadeAbsolute)
{
    // The copy in the test's folder named from the working folder: up to the root, then down.
    const std::string path = corpus_copy("gray8/pt_4x4_8bit_grayscale.psd");
    char buf[PATH_MAX];
    const std::string cwd = getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
    std::string relative;
    const long levels = cwd == "/" ? 0 : std::count(cwd.begin(), cwd.end(), '/');
    for (long i = 0; i < levels; ++i)
        relative += "..\\";
    // The leading slash is dropped because the steps above already end at the root: /t/x.psd is
    // appended as t\x.psd.
    relative += program(path.substr(1));
    CPicture* p = app->open_file(relative);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->folder, program(folder_of(path)) + "\\");
    // The absolute and the relative spelling must lead to the same open picture. If the paths were
    // compared as given, the second spelling would open another view.
    EXPECT_EQ(app->open_file(program(path)), p);
    EXPECT_EQ(app->open_file(relative), p);
    EXPECT_EQ(app->views().size(), 1u);
    // The extension is read in any case.
    copy_file(path, dir.file("UPPER.PSD"));
    CPicture* upper = app->open_file(program(dir.file("UPPER.PSD")));
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->file_name, "UPPER.PSD");
    // Files named on the command line or dropped open the same way.
    app->open_dropped_file(program(corpus_copy("gray8/pt_gray0.psd")));
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->file_name, "pt_gray0.psd");
}

TEST_F(DocumentCommands, ImageFilesOpenAsOneLayer)
{
    // Wider and higher than one tile of 64 pixels, so the picture needs two tiles each way and its
    // last column and row fall inside a tile. The alpha is set to the column number, which makes a
    // shifted column visible.
    cx_image png(100, 70, 32);
    ASSERT_TRUE(png.has_alpha());
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x) {
            unsigned char* px = png.pixel(x, y);
            px[0] = 10;
            px[1] = 100;
            px[2] = 200;
            *png.alpha_at(x, y) = static_cast<unsigned char>(x);
        }
    ASSERT_TRUE(png.save(dir.file("a.png")));
    cx_image plain(40, 30, 24);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            unsigned char* px = plain.pixel(x, y);
            px[0] = 50;
            px[1] = 60;
            px[2] = 70;
        }
    ASSERT_TRUE(plain.save(dir.file("b.bmp")));
    ASSERT_TRUE(plain.save(dir.file("c.JPG")));

    Pic* p = static_cast<Pic*>(app->open_file(program(dir.file("a.png"))));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 100);
    EXPECT_EQ(p->height, 70);
    ASSERT_EQ(p->layer_count(), 1);
    Layer* layer = p->get_current_layer();
    ASSERT_EQ(layer, p->layer_at(0));
    EXPECT_EQ(layer->name, "layer1");
    EXPECT_EQ(p->tiles_across, 2);
    EXPECT_EQ(p->tiles_down, 2);
    {
        c_tile_reader edge(layer->raster_tile(1, 1));
        ASSERT_NE(edge.pixels, nullptr);
        // Picture pixel (99, 69), the last one, is (35, 5) within tile (1, 1). The pixel to its
        // right lies outside the picture and has to stay zero, although the tile has room for it.
        const unsigned char* in = edge.pixel(99 - 64, 69 - 64);
        const unsigned char* out = edge.pixel(100 - 64, 69 - 64);
#if QV_GRAY
        // The weights 29, 150 and 77 add up to 256, so the shift by 8 divides by their sum: 290 +
        // 15000 + 15400 = 30690, which gives 119. The second byte is the alpha, 99 for column 99.
        EXPECT_EQ(in[0], (29 * 10 + 150 * 100 + 77 * 200) >> 8);
        EXPECT_EQ(in[1], 99);
        EXPECT_EQ(out[0] | out[1], 0);
#else
        EXPECT_EQ(in[0], 10);
        EXPECT_EQ(in[1], 100);
        EXPECT_EQ(in[2], 200);
        EXPECT_EQ(in[3], 99);
        EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0);
#endif
    }
    for (const char* name : {"b.bmp", "c.JPG"}) {
        Pic* q = static_cast<Pic*>(app->open_file(program(dir.file(name))));
        ASSERT_NE(q, nullptr) << name;
        EXPECT_EQ(q->layer_count(), 1);
        c_tile_reader t(q->layer_at(0)->raster_tile(0, 0));
        ASSERT_NE(t.pixels, nullptr);
        // The last byte of a pixel is its alpha in both the gray and the color build. A 24-bit
        // image comes in opaque up to its last column, 39, and empty from 40 on. The colors are
        // not compared, since JPEG does not keep them exactly.
        EXPECT_EQ(t.pixel(39, 29)[PIXEL_BYTES - 1], 255) << name;
        EXPECT_EQ(t.pixel(40, 29)[PIXEL_BYTES - 1], 0) << name;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(DocumentCommands, ImageFilesThatCannotBeDecodedAreReportedAsADamagedPsdIs)
{
    // The length is given because the bytes contain zeros; without it the string would end after
    // "8BPS". The file stops inside the PSD header, so its signature is right but the size of the
    // picture is missing.
    qvtest::put_file(dir.file("damaged.psd"), std::string("8BPS\0\1\0\0\0\0\0\0\0\3", 14));
    const std::vector<std::string> psd = report(dir.file("damaged.psd"));
    // Fixes the reports of a damaged PSD on both roads. The image files below are compared with
    // this list, so they must match it in text, flags and number.
    ASSERT_EQ(psd, (std::vector<std::string>{"Unknown Error|16", "Unknown Error|0"}));

    cx_image good(90, 70, 24);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x) {
            unsigned char* px = good.pixel(x, y);
            px[0] = static_cast<unsigned char>(x * 7 + y);
            px[1] = static_cast<unsigned char>(y * 3);
            px[2] = static_cast<unsigned char>(x ^ y);
        }
    std::string noise(3000, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The unsigned
    // product wraps by definition, and the shift by 16 takes the higher bits because the low bits
    // of such a generator repeat after short cycles.
    unsigned seed = 12345;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    for (const char* ext : {".png", ".jpg", ".bmp"}) {
        ASSERT_TRUE(good.save(dir.file(std::string("good") + ext))) << ext;
        const std::string whole = file_content(dir.file(std::string("good") + ext));
        // Three ways to be undecodable: no content, content without a valid start, and a valid
        // start whose second half is missing. The last one gets past a check of the signature and
        // fails later in the decoder.
        const struct {
            const char* name;
            std::string content;
        } files[] = {{"empty", ""}, {"random", noise}, {"truncated", whole.substr(0, whole.size() / 2)}};
        for (const auto& f : files) {
            const std::string name = f.name + std::string(ext);
            qvtest::put_file(dir.file(name), f.content);
            EXPECT_EQ(report(dir.file(name)), psd) << name;
        }
    }
    EXPECT_TRUE(app->views().empty());
    EXPECT_TRUE(app->pictures().empty());
    // A missing file stays silent on both roads.
    EXPECT_TRUE(report(dir.file("missing.png")).empty());
    EXPECT_TRUE(report(dir.file("missing.psd")).empty());
    EXPECT_TRUE(app->views().empty());
}

TEST_F(DocumentCommands, WhatIsNotARegularFileIsRefusedAsAFileThatCannotBeOpenedWithoutWaiting)
{
    // A pipe, a folder, a device and a socket named as pictures of each reader: both roads
    // report what a file that cannot be read gets, open nothing and never wait on the pipe.
    const std::vector<std::string> unreadable = {"Unknown Error|16", "Unknown Error|0"};
    for (const char* ext : {".psd", ".qvi", ".png", ".jpg", ".bmp"}) {
        qvtest::SpecialFiles special(dir.system_path, ext);
        for (const std::string& path : special.paths())
            EXPECT_EQ(report(path), unreadable) << path;
        // Opening a pipe for reading normally blocks until somebody writes to it. No reader may be
        // left on it, which shows that the pipe was recognized without such an open.
        EXPECT_EQ(special.pipe_readers(), 0) << ext;
    }
    EXPECT_TRUE(app->views().empty());
    EXPECT_TRUE(app->pictures().empty());
}

TEST_F(DocumentCommands, TheFileMenusRecentAndSaveToEntriesReportFailures)
{
    // Neither is a command: a failure must not reach the event loop.
    qvtest::put_file(dir.file("damaged.png"), "not an image at all");
    qvtest::put_file(dir.file("damaged.psd"), "8BPS");
    for (const char* name : {"damaged.png", "damaged.psd"}) {
        messages.clear();
        // Called directly and not through exec_command, so the dispatcher's error report is not
        // there to catch an exception. The method has to report the failure itself, once, and
        // return.
        EXPECT_NO_THROW(app->open_recent_file(program(dir.file(name))));
        EXPECT_EQ(messages, std::vector<std::string>{"Unknown Error"}) << name;
    }
    EXPECT_TRUE(app->views().empty());
    new_picture(32, 32);
    // The ".apd" extension is one that saving refuses with an exception, which makes it a simple
    // way to get a failure after the dialog was accepted.
    dialogs.save_answer = dir.file("p.apd");
    messages.clear();
    EXPECT_NO_THROW(app->save_to_folder(program(dir.system_path)));
    EXPECT_EQ(messages, std::vector<std::string>{"Unknown Error"});
}

TEST_F(DocumentCommands, SaveKeepsABackupAndMarksTheSavedState)
{
    copy_file(corpus("generated/gen_ja-names_rgb8.psd"), dir.file("a.psd"));
    // Kept before anything is saved, because the backup must hold exactly the bytes that the save
    // replaces.
    const std::string original = file_content(dir.file("a.psd"));
    Pic* p = static_cast<Pic*>(app->open_file(program(dir.file("a.psd"))));
    ASSERT_NE(p, nullptr);
    const int layers = p->layer_count();
    exec_command(34049); // a new layer
    ASSERT_EQ(p->layer_count(), layers + 1);
    EXPECT_FALSE(Pic::is_unmodified(p));
    ASSERT_TRUE(is_command_enabled(33283));
    exec_command(33283);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(Pic::is_unmodified(p));
    EXPECT_EQ(file_content(dir.file("a.psd.bak")), original);
    {
        // Reads the saved file back in a block of its own, so the stream is closed before the next
        // save replaces that file.
        c_read_stream in(program(dir.file("a.psd")));
        std::unique_ptr<Pic> back(load_psd(get_tile_mgr(), &in));
        EXPECT_EQ(back->layer_count(), layers + 1);
    }

    // The backup goes into the backup folder when one is set.
    ASSERT_EQ(std::system(("mkdir -p '" + dir.file("baks") + "'").c_str()), 0);
    set_option("bak_file_folder", program(dir.file("baks")));
    // Each backup holds the version before it, not the first original: after the second save it
    // must equal the result of the first. The new layer added before each save makes the versions
    // differ.
    const std::string first_save = file_content(dir.file("a.psd"));
    exec_command(34049);
    exec_command(33283);
    EXPECT_EQ(file_content(dir.file("baks/a.psd.bak")), first_save);

    // Without backups the old backup goes too.
    set_option("create_bak_file", 0);
    exec_command(34049);
    exec_command(33283);
    EXPECT_FALSE(qvtest::exists(dir.file("baks/a.psd.bak")));

    // A write that fails part way leaves the file as it was, and the picture changed.
    const std::string second_save = file_content(dir.file("a.psd"));
    exec_command(34049);
    {
        // The write limit lasts only for this block. The checks after it, and the cleaning up of
        // the test, run without it.
        qvtest::WriteLimit full(200);
        exec_command(33283);
    }
    EXPECT_EQ(messages, std::vector<std::string>{"Unknown Error"});
    EXPECT_EQ(file_content(dir.file("a.psd")), second_save);
    EXPECT_FALSE(Pic::is_unmodified(p));
    // A failed save must not leave its temporary file in the folder either.
    EXPECT_TRUE(qvtest::names_ending(dir.system_path, ".qvtmp").empty());
}

TEST_F(DocumentCommands, SaveAsTakesTheChosenFolderAndName)
{
    Pic* p = new_picture(64, 64);
    ASSERT_NE(p, nullptr);
    // Without a file name, save goes through the save dialog; cancelling it saves nothing.
    dialogs.save_answer.clear();
    // The picture is untitled, so this is the plain save command reaching the save dialog. The
    // empty answer must leave the name empty, or the next save would no longer ask.
    exec_command(33283);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(p->file_name.empty());

    dialogs.save_answer = dir.file("b.psd");
    exec_command(33284);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(p->folder, program(dir.system_path) + "\\");
    EXPECT_EQ(p->file_name, "b.psd");
    EXPECT_TRUE(qvtest::exists(dir.file("b.psd")));
    EXPECT_EQ(get_param_string(30701, ""), dir.system_path);
    EXPECT_EQ(app->recent_folders()->get(app->recent_folders()->size() - 1), dir.system_path);
    // The next dialog starts at the picture's file.
    dialogs.save_answer.clear();
    exec_command(33284);
    EXPECT_EQ(dialogs.starts.back(), program(dir.file("b.psd")));
}

TEST_F(DocumentCommands, SavingByExtension)
{
    Pic* p = new_picture(64, 48);
    paint_square(p, 5, 5, 20, 200);
    // The folder and the name are set by hand, so the save command writes directly without a
    // dialog and the extension alone chooses the format.
    p->folder = program(dir.system_path) + "\\";

    // "jpeg" is not among the extensions that can be saved, although "JPG" below is, in capitals
    // too. This refusal has its own message with flag 16 and creates no file.
    p->file_name = "c.jpeg";
    exec_command(33283);
    EXPECT_EQ(messages, std::vector<std::string>{"ファイルの保存に失敗しました"});
    EXPECT_EQ(message_flags, std::vector<int>{16});
    EXPECT_FALSE(qvtest::exists(dir.file("c.jpeg")));

    messages.clear();
    p->file_name = "d.JPG";
    exec_command(33283);
    EXPECT_TRUE(messages.empty());
    // Compares whole files, so the command has to use the same quality, 90, as this reference.
    ASSERT_TRUE(save_picture_image(program(dir.file("ref.jpg")), p, 90));
    EXPECT_EQ(file_content(dir.file("d.JPG")), file_content(dir.file("ref.jpg")));
    EXPECT_EQ(file_content(dir.file("d.JPG")).substr(0, 2), "\xFF\xD8");

    p->file_name = "e.bmp";
    exec_command(33283);
    EXPECT_EQ(file_content(dir.file("e.bmp")).substr(0, 2), "BM");
    // ".apd" is refused with "nop", reported by the dispatcher.
    p->file_name = "f.apd";
    exec_command(33283);
    EXPECT_EQ(messages, std::vector<std::string>{"Unknown Error"});
}

TEST_F(DocumentCommands, ThumbnailAndPreviewNames)
{
    // The thumbnail keeps the full file name and adds ".jpg". The preview name drops ".b" as well
    // as ".psd", so a.b.psd and a.c.psd in one folder share a.preview.jpg.
    EXPECT_EQ(thumbnail_path("C:\\w\\a.psd"), "C:\\w\\a.psd.jpg");
    EXPECT_EQ(preview_path("C:\\w\\a.b.psd"), "C:\\w\\a.preview.jpg");
    set_option("thumbnail_folder", "D:\\th");
    EXPECT_EQ(thumbnail_path("C:\\w\\a.psd"), "D:\\th\\a.psd.jpg");
    // The folder may be given with or without its closing backslash; both must lead to the same
    // path with a single separator.
    set_option("thumbnail_folder", "D:\\th\\");
    EXPECT_EQ(thumbnail_path("C:\\w\\a.psd"), "D:\\th\\a.psd.jpg");
    set_option("preview_file_format", "png");
    EXPECT_EQ(preview_path("C:\\w\\a.b.psd"), "C:\\w\\a.preview.png");
    set_option("preview_folder", "E:\\pv");
    EXPECT_EQ(preview_path("C:\\w\\a.b.psd"), "E:\\pv\\a.preview.png");

    // Written beside a saved PSD file when asked for.
    ASSERT_EQ(std::system(("mkdir -p '" + dir.file("th") + "'").c_str()), 0);
    set_option("thumbnail_folder", program(dir.file("th")));
    set_option("preview_folder", "");
    set_option("create_thumbnail", 1);
    set_option("create_preview", 1);
    set_option("preview_size", 50);
    Pic* p = new_picture(1000, 500);
    dialogs.save_answer = dir.file("a.b.psd");
    exec_command(33284);
    EXPECT_TRUE(qvtest::exists(dir.file("a.b.psd")));
    cx_image thumb, preview;
    thumb.load(program(dir.file("th/a.b.psd.jpg")));
    preview.load(program(dir.file("a.preview.png")));
    // The picture of 1000 x 500 is reduced until its longer side fits, keeping the proportions:
    // 100 x 50 for the thumbnail, and 50 x 25 for the preview, whose limit was set to 50 above.
    EXPECT_EQ(thumb.width, 100);
    EXPECT_EQ(thumb.height, 50);
    EXPECT_EQ(preview.width, 50);
    EXPECT_EQ(preview.height, 25);
    (void)p;
}

TEST_F(DocumentCommands, UndoAndRedoByCommand)
{
    // Without a picture both are disabled.
    EXPECT_FALSE(is_command_enabled(33537));
    EXPECT_FALSE(is_command_enabled(33538));
    Pic* p = new_picture(128, 128);
    EXPECT_FALSE(is_command_enabled(33537));
    paint_square(p, 70, 70, 10, 180);
    Layer* layer = p->get_current_layer();
    // Reads the alpha through the tile that holds the pixel: (75, 75) is (11, 11) in tile (1, 1).
    // A tile without pixels counts as transparent, so the check after the undo holds whether the
    // tile was cleared or removed.
    auto alpha_at = [&](int x, int y) {
        c_tile_reader t(layer->raster_tile(x / 64, y / 64));
        return t.pixels ? t.pixel(x % 64, y % 64)[PIXEL_BYTES - 1] : 0;
    };
    ASSERT_EQ(alpha_at(75, 75), 255);
    // The counter is a global parameter that may already have been raised, so the test compares
    // with its value at this point. Undo, redo, undo ends at counter + 2: a redo does not count.
    const int counter = prm::undo_performed;
    ASSERT_TRUE(is_command_enabled(33537));
    EXPECT_FALSE(is_command_enabled(33538));
    exec_command(33537);
    EXPECT_EQ(alpha_at(75, 75), 0);
    EXPECT_EQ(prm::undo_performed, counter + 1);
    EXPECT_FALSE(is_command_enabled(33537));
    exec_command(33537); // disabled: nothing runs
    EXPECT_EQ(prm::undo_performed, counter + 1);
    ASSERT_TRUE(is_command_enabled(33538));
    exec_command(33538);
    EXPECT_EQ(alpha_at(75, 75), 255);
    EXPECT_FALSE(is_command_enabled(33538));
    exec_command(33537);
    EXPECT_EQ(prm::undo_performed, counter + 2);
}

TEST_F(DocumentCommands, DuplicateResamplesEveryLayer)
{
    Pic* p = new_picture(64, 64);
    paint_square(p, 0, 0, 32, 100);
    p->new_layer(1);
    p->folder = "C:\\w\\";
    p->file_name = "pic.Psd";
    // The width doubles and the height halves, so the 32 x 32 square becomes 64 x 16. Point (10,
    // 5) is still inside it; (10, 25) was inside before the scaling and is now below it.
    Pic* copy = static_cast<Pic*>(app->duplicate_picture(p, 128, 32));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width, 128);
    EXPECT_EQ(copy->layer_count(), 2);
    // The suffix goes between the name and the extension, and the extension keeps its capitals.
    EXPECT_EQ(copy->file_name, "picのコピー.Psd");
    EXPECT_EQ(copy->folder, "C:\\w\\");
    EXPECT_EQ(active(), copy);
    c_tile_reader t(copy->layer_at(0)->raster_tile(0, 0));
    ASSERT_NE(t.pixels, nullptr);
    EXPECT_EQ(t.pixel(10, 5)[PIXEL_BYTES - 1], 255);
    EXPECT_EQ(t.pixel(10, 25)[PIXEL_BYTES - 1], 0);
    EXPECT_EQ(app->duplicate_picture(nullptr, 10, 10), nullptr);
}

TEST_F(DocumentCommands, TheTemporaryFolderIsStored)
{
    // The folder answer is still empty, as after a cancelled dialog, so nothing is stored and the
    // lookup falls back to its default "none".
    choose_temp_dir();
    EXPECT_EQ(get_main_config_file()->get_string("temp_dir", "none"), "none");
    dialogs.folder_answer = "/tmp/swap";
    choose_temp_dir();
    EXPECT_EQ(get_main_config_file()->get_string("temp_dir", "none"), "/tmp/swap");
}

TEST_F(DocumentCommands, ARecentListWrittenByAnEarlierRunStillOpens)
{
    // The program keeps the paths in its own form, backslashes between folders.
    cx_image tiny(4, 4, 24);
    ASSERT_TRUE(tiny.save(dir.file("old.bmp")));
    // Destroying the app writes its recent list, so the old one has to go before the file is put
    // in place; otherwise its own list would overwrite the prepared one. The new app then reads
    // the file as it starts.
    app.reset();
    qvtest::put_file(dir.file("config/recent_files.txt"), program(dir.file("gone.bmp")) + "\r\n" +
                                                               program(dir.file("old.bmp")));
    app.reset(new c_paint_app(parts));
    // The entry of a file that no longer exists stays in the list; loading does not check the
    // paths.
    ASSERT_EQ(app->recent_files()->size(), 2);
    EXPECT_EQ(app->recent_files()->get(1), program(dir.file("old.bmp")));
    app->open_recent_file(app->recent_files()->get(1));
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->folder + active()->file_name, program(dir.file("old.bmp")));
}

TEST_F(DocumentCommands, RecentFilesKeepTheTenNewest)
{
    cx_image tiny(4, 4, 24);
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back(dir.file("f" + std::to_string(i) + ".bmp"));
        ASSERT_TRUE(tiny.save(paths.back()));
        ASSERT_NE(app->open_file(program(paths.back())), nullptr);
    }
    // Opening an open file again is not a new entry.
    app->open_file(program(paths[3]));
    // The limit of ten does not apply while the program runs. The list is cut when it is written
    // as the app is destroyed.
    EXPECT_EQ(app->recent_files()->size(), 12);
    app.reset();
    std::string expected;
    // With twelve files opened, f0 and f1 drop out and f2 to f11 remain, oldest first. f3 keeps
    // its place although it was opened again, and there is no line end after the last path.
    for (int i = 2; i < 12; ++i)
        expected += (i > 2 ? "\r\n" : "") + program(paths[static_cast<std::size_t>(i)]);
    EXPECT_EQ(file_content(dir.file("config/recent_files.txt")), expected);
}

} // namespace
