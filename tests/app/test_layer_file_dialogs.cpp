// The commands that write or read a file chosen in a dialog, through exec_command in the
// program's application with the file dialogs answered by the test: a layer exported as PNG
// and read back, a vector layer's strokes saved where its picture is and loaded into a new
// layer (also an empty and a damaged file), and the web save on the real size dialog, whose
// JPEG and PNG decode at the chosen size; a failed web save is reported.
#include "app/app_object.h"
#include "app/document_dialogs.h"
#include "seams/app/app_commands.h"
#include "seams/app/command_ids.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_params.h"
#include "document/picture.h"
#include "foundation/config_file.h"
#include "foundation/string_list.h"
#include "platform/path_map.h"
#include "platform/winuser.h"
#include "raster/layer.h"
#include "raster/pen_points.h"
#include "raster/tiles.h"
#include "tests/app/app_test_util.h"
#include "tests/brush/engine_test_util.h"
#include "tests/support/dialog_support.h"
#include "tests/support/test_support.h"
#include "ui/mainwindow/document_forms.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace paint;

namespace {

// The file dialogs answered by the test, each call recorded.
class FileAnswers : public c_document_dialogs {
public:
    struct call {
        std::string caption, start, filter;
    };
    std::string open_file_name(const std::string& caption, const std::string& start,
                               const std::string& filter) override
    {
        calls.push_back({caption, start, filter});
        return answer;
    }
    std::string save_file_name(const std::string& caption, const std::string& start,
                               const std::string& filter) override
    {
        calls.push_back({caption, start, filter});
        return answer;
    }
    std::string answer;
    std::vector<call> calls;
};

bool file_exists(const std::string& path)
{
    return std::ifstream(path).good();
}

void put_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class LayerFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        platform::set_message_box_handler([this](const std::string& text, const std::string&, UINT) {
            messages.push_back(text);
            return 1;
        });
        set_document_dialogs(&files);
        app.reset(new c_paint_app(parts));
        pic = static_cast<Pic*>(app->new_picture(70, 50, 72, ""));
    }
    void TearDown() override
    {
        app.reset();
        set_document_dialogs(nullptr);
        platform::set_message_box_handler(nullptr);
    }
    // Pixels of every alpha from 1 to 255 and colours that follow x and y; the rest empty.
    void paint_gradient(Layer* layer)
    {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                layer->image->raster->ensure_tile(x / TILE_SIZE, y / TILE_SIZE);
                c_tile_access a(layer->raster_tile(x / TILE_SIZE, y / TILE_SIZE));
                unsigned char* p = a.pixel(x % TILE_SIZE, y % TILE_SIZE);
                for (int c = 0; c < PIXEL_BYTES - 1; ++c)
                    p[c] = static_cast<unsigned char>(x * 4 + c * 50 + y);
                p[PIXEL_BYTES - 1] = static_cast<unsigned char>(1 + (x + y * 60) % 255);
            }
        pic->invalidate_layer(layer);
    }
    std::string path(const std::string& name) { return dir.file(name); }

    qvtest::AppTestSeams seams_;
    qvtest::installed_blocks blocks;
    qvtest::ProgramDir dir;
    qvtest::RecordingParts parts{dir.program()};
    FileAnswers files;
    std::vector<std::string> messages;
    std::unique_ptr<c_paint_app> app;
    Pic* pic = nullptr;
};

TEST_F(LayerFiles, TheLayerIsWrittenAsAPngWithItsAlphaThatReadsBackByteForByte)
{
    Layer* layer = pic->get_current_layer();
    paint_gradient(layer);
    set_param_string(30701, dir.system_path);
    ASSERT_TRUE(is_command_enabled(CMD_SAVE_LAYER));

    files.answer = "";
    exec_command(CMD_SAVE_LAYER);
    ASSERT_EQ(files.calls.size(), 1u);
    EXPECT_EQ(files.calls[0].caption, "保存");
    EXPECT_EQ(files.calls[0].start, dir.system_path);
    EXPECT_EQ(files.calls[0].filter, "画像 (*.png)");

    // A name without a known extension writes nothing, and says so.
    files.answer = path("layer.xyz");
    EXPECT_FALSE(app->export_png_command(pic, layer));
    EXPECT_FALSE(file_exists(path("layer.xyz")));
    EXPECT_EQ(messages, std::vector<std::string>{"ファイルの保存に失敗しました"});
    messages.clear();

    // The chosen path as the dialog gives it, not tidied.
    QDir().mkpath(QString::fromLocal8Bit(path("sub").c_str()));
    files.answer = path("sub/../layer.png");
    set_param_string(30701, "");
    exec_command(CMD_SAVE_LAYER);
    EXPECT_EQ(get_param_string(30701, ""), dir.system_path + "/sub/..");
    QImage image(QString::fromLocal8Bit(path("layer.png").c_str()));
    ASSERT_EQ(image.width(), 70);
    ASSERT_EQ(image.height(), 50);
    ASSERT_TRUE(image.hasAlphaChannel());
    image = image.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 70; ++x) {
            c_tile_reader r(layer->raster_tile(x / TILE_SIZE, y / TILE_SIZE));
            const unsigned char* p = r.pixels ? r.pixel(x % TILE_SIZE, y % TILE_SIZE) : nullptr;
            const QRgb got = image.pixel(x, y);
            const int alpha = p ? p[PIXEL_BYTES - 1] : 0;
#if QV_GRAY
            const int b = p ? p[0] : 0, g = b, r_ = b;
#else
            const int b = p ? p[0] : 0, g = p ? p[1] : 0, r_ = p ? p[2] : 0;
#endif
            if (qAlpha(got) != alpha || (alpha && (qRed(got) != r_ || qGreen(got) != g || qBlue(got) != b)))
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(LayerFiles, TheVectorLayerSaveStartsAtThePicturesNameOrTheRememberedFolder)
{
    dispatch_command(CMD_NEW_VECTOR_EDIT_LAYER);
    Layer* layer = pic->get_current_layer();
    ASSERT_TRUE(layer->vector_restricted);
    layer->name = "line";
    ASSERT_TRUE(is_command_enabled(CMD_SAVE_VECTOR_LAYER));
    set_param_string(30701, "C:/x");
    exec_command(CMD_SAVE_VECTOR_LAYER);
    pic->folder = "C:\\w\\";
    pic->file_name = "p.psd";
    exec_command(CMD_SAVE_VECTOR_LAYER);
    ASSERT_EQ(files.calls.size(), 2u);
    EXPECT_EQ(files.calls[0].start, "C:/x\\_line");
    EXPECT_EQ(files.calls[1].start, "C:\\w\\p_line");
    EXPECT_EQ(files.calls[1].caption, "保存");
    EXPECT_EQ(files.calls[1].filter, "画像 (*.kv)");
    EXPECT_EQ(get_param_string(30701, ""), "C:/x") << "cancelled: nothing remembered";
    // Only a vector-edit layer is saved.
    pic->set_current_layer(pic->layer_at(0));
    EXPECT_FALSE(is_command_enabled(CMD_SAVE_VECTOR_LAYER));
}

// A layer or vector layer save that cannot write says so, as the document saves do; a
// cancelled one says nothing.
TEST_F(LayerFiles, ASaveThatWritesNothingSaysSo)
{
    dispatch_command(CMD_NEW_VECTOR_EDIT_LAYER);
    files.answer = "";
    exec_command(CMD_SAVE_LAYER);
    exec_command(CMD_SAVE_VECTOR_LAYER);
    EXPECT_TRUE(messages.empty());
    for (int command : {CMD_SAVE_LAYER, CMD_SAVE_VECTOR_LAYER}) {
        messages.clear();
        files.answer = path(command == CMD_SAVE_LAYER ? "missing/l.png" : "missing/v.kv");
        exec_command(command);
        EXPECT_EQ(messages, std::vector<std::string>{"ファイルの保存に失敗しました"}) << command;
    }
}

// Strokes painted on a vector-edit layer go to a file and come back in a new layer of another
// picture; an empty file adds one empty layer; a damaged one, or one whose strokes name a brush
// type the engine does not paint, is refused with its message and adds no layer.
TEST_F(LayerFiles, AVectorLayerSavedLoadsIntoOneNewLayer)
{
    dispatch_command(CMD_NEW_VECTOR_EDIT_LAYER);
    Layer* drawn = pic->get_current_layer();
    BrushEngine* engine = app->brush_engine();
    ASSERT_NE(engine, nullptr);
    qvtest::paint_stroke(*engine, pic, 2, {{10, 10, 3000, 0}, {30, 20, 3000, 10}, {55, 35, 3000, 20}});
    ASSERT_EQ(drawn->strokes.size(), 1);
    files.answer = path("v.kv");
    exec_command(CMD_SAVE_VECTOR_LAYER);
    ASSERT_TRUE(file_exists(path("v.kv")));
    EXPECT_EQ(get_param_string(30701, ""), dir.system_path);
    // The same stroke with brush types no brush type of the engine has.
    c_brush* brush = drawn->strokes.at(0)->brush;
    const int type = brush->param_slots[BP_BRUSH_TYPE].i;
    for (int unknown : {2, 51, 201}) {
        ASSERT_EQ(engine->find_brush_type(unknown), nullptr) << unknown;
        brush->param_slots[BP_BRUSH_TYPE].i = unknown;
        files.answer = path("type" + std::to_string(unknown) + ".kv");
        exec_command(CMD_SAVE_VECTOR_LAYER);
    }
    brush->param_slots[BP_BRUSH_TYPE].i = type;
    dispatch_command(CMD_NEW_VECTOR_EDIT_LAYER);
    files.answer = path("empty.kv");
    exec_command(CMD_SAVE_VECTOR_LAYER);
    put_bytes(path("damaged.kv"), std::string("kvec\x01\x00\x00\x00\xff\xff", 10));
    // Not a stroke file at all: a PNG's first bytes, and nothing.
    put_bytes(path("picture.kv"), std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16));
    put_bytes(path("nothing.kv"), std::string());

    Pic* other = static_cast<Pic*>(app->new_picture(140, 100, 72, ""));
    ASSERT_EQ(get_active_pic(), other);
    set_param_string(30701, "remembered");
    struct load {
        const char* file;
        int strokes;
        bool message;
    };
    for (const load& l : {load{"v.kv", 1, false}, load{"empty.kv", 0, false}, load{"damaged.kv", 0, true},
                          load{"picture.kv", 0, true}, load{"nothing.kv", 0, true}, load{"type2.kv", 0, true},
                          load{"type51.kv", 0, true}, load{"type201.kv", 0, true}}) {
        messages.clear();
        const int layers = other->layer_count();
        Layer* current = other->get_current_layer();
        const int records = other->history.undo_stack.size();
        files.answer = path(l.file);
        ASSERT_TRUE(is_command_enabled(CMD_LOAD_VECTOR_LAYER));
        exec_command(CMD_LOAD_VECTOR_LAYER);
        EXPECT_EQ(files.calls.back().start, "remembered");
        EXPECT_EQ(files.calls.back().caption, "開く");
        if (l.message) {
            ASSERT_EQ(messages.size(), 1u) << l.file;
            EXPECT_NE(messages[0], "Unknown Error") << l.file;
            EXPECT_EQ(other->layer_count(), layers) << l.file;
            EXPECT_EQ(other->get_current_layer(), current) << l.file;
            EXPECT_EQ(other->history.undo_stack.size(), records) << l.file;
            continue;
        }
        ASSERT_EQ(other->layer_count(), layers + 1) << l.file;
        Layer* loaded = other->get_current_layer();
        EXPECT_TRUE(loaded->vector && loaded->vector_restricted) << l.file;
        EXPECT_EQ(loaded->strokes.size(), l.strokes) << l.file;
        EXPECT_EQ(!messages.empty(), l.message) << l.file;
        if (l.strokes) {
            // Twice the picture's size: the points are scaled with it.
            EXPECT_DOUBLE_EQ(loaded->strokes.at(0)->points.at(0)->x, 2 * drawn->strokes.at(0)->points.at(0)->x);
            EXPECT_NE(loaded->image->raster->get_tile(0, 0), nullptr);
        } else {
            for (int ty = 0; ty < other->tiles_down; ++ty)
                for (int tx = 0; tx < other->tiles_across; ++tx)
                    EXPECT_FALSE(tile_has_data(loaded->image->raster->get_tile(tx, ty))) << l.file;
        }
    }
    EXPECT_EQ(get_param_string(30701, ""), "remembered") << "the load remembers no folder";
    // Cancelled: no layer.
    const int layers = other->layer_count();
    files.answer = "";
    exec_command(CMD_LOAD_VECTOR_LAYER);
    EXPECT_EQ(other->layer_count(), layers);
}

// The real size dialog answered by typing, then the file dialog.
class WebSave : public LayerFiles {
protected:
    void SetUp() override
    {
        LayerFiles::SetUp();
        pic = static_cast<Pic*>(app->new_picture(1000, 500, 72, ""));
        pic->file_name = "pic.psd";
        set_param_string(30702, dir.system_path);
    }
    // The size dialog: the width typed, or a scale chosen, then OK (or Cancel).
    void answer_size(const char* width, int scale_index, bool ok = true)
    {
        qvtest::when_modal([=](QDialog* shown) {
            auto* form = qobject_cast<c_save_web_form*>(shown);
            ASSERT_TRUE(form);
            if (width) {
                form->width_field->selectAll();
                QTest::keyClicks(form->width_field, width);
            } else {
                form->scale_box->setCurrentIndex(scale_index);
            }
            ok ? form->accept() : form->reject();
        });
    }
    QImage written(const std::string& name) { return QImage(QString::fromLocal8Bit(path(name).c_str())); }
};

TEST_F(WebSave, TheChosenSizeIsWrittenAndTheFolderRemembered)
{
    const int recent = app->recent_folders()->size();
    answer_size("250", 0);
    QDir().mkpath(QString::fromLocal8Bit(path("out").c_str()));
    files.answer = path("out/../w.jpg");
    ASSERT_TRUE(app->save_web_dialog(pic));
    ASSERT_EQ(files.calls.size(), 1u);
    EXPECT_EQ(files.calls[0].start, dir.system_path + "/pic");
    EXPECT_EQ(files.calls[0].filter, "画像 (*.jpg *.png)");
    EXPECT_EQ(written("w.jpg").size(), QSize(250, 125));
    EXPECT_EQ(get_param_string(30702, ""), dir.system_path + "/out/..");
    EXPECT_EQ(app->recent_folders()->size(), recent);

    answer_size(nullptr, 2);
    files.answer = path("w.png");
    ASSERT_TRUE(app->save_web_dialog(pic));
    EXPECT_EQ(written("w.png").size(), QSize(333, 166));
    EXPECT_TRUE(messages.empty());
}

// The file dialog starts in the picture's own folder, whatever folder the last web save chose;
// a picture never saved starts in that folder, and with none remembered where the dialog
// starts by itself (never at the root).
TEST_F(WebSave, TheFileDialogStartsInThePicturesFolder)
{
    const std::string own = dir.system_path + "/own/";
    struct StartCase {
        const char* what;
        std::string folder;      // the picture's, as the program keeps it
        std::string remembered;  // the last web save's folder
        std::string start;
    } cases[] = {
        {"a saved picture", platform::to_program_path(own), dir.system_path, own + "pic"},
        {"a saved picture, nothing remembered", platform::to_program_path(own), "", own + "pic"},
        {"a picture never saved", "", dir.system_path, dir.system_path + "/pic"},
        {"a picture never saved, nothing remembered", "", "", "pic"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        pic->folder = c.folder;
        set_param_string(30702, c.remembered);
        files.calls.clear();
        files.answer = "";
        answer_size("250", 0);
        EXPECT_FALSE(app->save_web_dialog(pic));
        ASSERT_EQ(files.calls.size(), 1u);
        EXPECT_EQ(platform::to_system_path(files.calls[0].start), c.start);
    }
}

TEST_F(WebSave, ACancelIsSilentAndAFailedWriteIsReported)
{
    answer_size("250", 0, false);
    files.answer = path("never.jpg");
    EXPECT_FALSE(app->save_web_dialog(pic));
    EXPECT_TRUE(files.calls.empty());
    answer_size("250", 0);
    files.answer = "";
    EXPECT_FALSE(app->save_web_dialog(pic));
    EXPECT_TRUE(messages.empty());

    answer_size("250", 0);
    files.answer = path("missing/w.jpg");
    EXPECT_FALSE(app->save_web_dialog(pic));
    EXPECT_EQ(messages, std::vector<std::string>{"ファイルの保存に失敗しました"});
    EXPECT_FALSE(file_exists(path("never.jpg")));
}

// The program's own save dialog, answered as a person does: names typed into its name field,
// each ended with Return.  A name without an extension gets the filter's first one, in a folder
// whose name has a dot as well; a name with one keeps it; a folder's name opens the folder;
// a name whose file with the extension exists is asked about before it is replaced.
TEST(SaveDialog, ANameTypedWithoutItsExtensionGetsTheFiltersOne)
{
    qvtest::ensure_qapp();
    qvtest::TempDir temp;
    const std::string folder = temp.path() + "/pictures.2024";
    QDir().mkpath(QString::fromStdString(folder + "/sub"));
    put_bytes(folder + "/exists.kv", "old");
    struct Case {
        std::vector<const char*> typed;
        std::string chosen;
        bool asked;
    } cases[] = {
        {{"name"}, folder + "/name.kv", false},
        {{"name.txt"}, folder + "/name.txt", false},
        {{"sub", "inner"}, folder + "/sub/inner.kv", false},
        {{"exists"}, folder + "/exists.kv", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.back());
        QString question;
        qvtest::when_modal([&](QDialog* shown) {
            auto* edit = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            // The question before replacing a file, answered Yes.
            auto* poll = new QTimer(shown);
            QObject::connect(poll, &QTimer::timeout, [&question, poll] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    poll->stop();
                    question = box->text();
                    box->button(QMessageBox::Yes)->click();
                }
            });
            poll->start(10);
            for (const char* text : c.typed) {
                edit->clear();
                QTest::keyClicks(edit, text);
                QTest::keyClick(edit, Qt::Key_Return);
            }
        });
        const std::string chosen =
            c_document_dialogs().save_file_name("保存", folder + "/", "画像 (*.kv)");
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(!question.isEmpty(), c.asked);
        if (c.asked) {
            EXPECT_TRUE(question.contains(QStringLiteral("exists.kv"))) << question.toStdString();
        }
    }
    struct Filter {
        const char* filter;
        const char* extension;
    } filters[] = {
        {"画像 (*.png)", "png"}, {"Images (*.psd *.png *.jpg *.bmp)", "psd"}, {"", ""}, {"All (*)", ""},
    };
    for (const Filter& f : filters)
        EXPECT_EQ(filter_extension(f.filter), f.extension) << f.filter;
}

} // namespace
