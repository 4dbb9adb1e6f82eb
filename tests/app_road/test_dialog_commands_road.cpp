// The document commands that ask first, as a person answers their dialogs in the running program
// on a real X11 screen: the canvas size with an amount typed for the right side, the selection
// grown through its amount dialog and the canvas cropped to it, the tone curve previewing on the
// canvas while its dialog is open and taken back by Ctrl+Z, the save for the web at a scale typed
// into its list, and the layer saved as a PNG that shows as the screen does and opens again.
#include "tests/app_road/road_program.h"

#include "document/bitmap_shift.h"
#include "tests/support/dialog_support.h"
#include "ui/mainwindow/document_forms.h"
#include "ui/panels/tone_curve_form.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImageReader>
#include <QPainter>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace roadtest;

class DialogCommandsRoad : public RoadWalk {
protected:
    // The menu's entry chosen with clicks; `act` meets its dialog of type T once it shows on the
    // screen, and ends it.
    template <class T>
    void through_menu(const char* menu, const char* entry, const std::function<void(T*)>& act)
    {
        bool met = false;
        qvtest::when_modal([&](QDialog* d) {
            met = true;
            auto* dialog = qobject_cast<T*>(d);
            if (!dialog) {
                ADD_FAILURE() << entry << " showed " << d->metaObject()->className();
                d->reject();
                return;
            }
            wait_until([&] { return d->windowHandle() && d->windowHandle()->isExposed(); }, 5000);
            run_for(100);
            act(dialog);
        });
        road.run_menu_item(entry, menu);
        EXPECT_TRUE(eventually([&] { return met; })) << entry << " showed no dialog";
    }
    // Replaces the field's text by typing, as a person does.
    static void retype(QLineEdit* field, const QString& text)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        qvtest::type_text(field, text);
    }
    static void ok(QDialog* d)
    {
        QPushButton* b = button_of(d, "&Ok");
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The file dialog that opens next gets the file's name typed into its name field in the
    // file's folder and Return, once its accept button takes it; a dialog that stays open is
    // cancelled, failing the case.
    static void answer_file_dialog(const std::string& path)
    {
        qvtest::when_modal([path](QDialog* shown) {
            auto* dialog = qobject_cast<QFileDialog*>(shown);
            if (!dialog) {
                ADD_FAILURE() << "no file dialog but " << shown->metaObject()->className();
                shown->reject();
                return;
            }
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (!edit || !buttons) {
                ADD_FAILURE() << "the file dialog has no name field or buttons";
                dialog->reject();
                return;
            }
            // The dialog in the file's folder, as a person goes there, and the name typed.
            const QFileInfo file(QString::fromStdString(path));
            dialog->setDirectory(file.absolutePath());
            edit->selectAll();
            QTest::keyClicks(edit, file.fileName());
            QPushButton* accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                                 : QDialogButtonBox::Open);
            EXPECT_TRUE(eventually([&] { return accept && accept->isEnabled(); }, 10000))
                << "the file dialog does not take " << path;
            QTest::keyClick(edit, Qt::Key_Return);
            if (!eventually([&] { return !dialog->isVisible(); }, 10000)) {
                ADD_FAILURE() << "the file dialog stays open on " << path;
                dialog->reject();
            }
        });
    }
    // Whether the file exists and has kept its size for a while.
    static bool written(const std::string& path)
    {
        qint64 last = -1;
        return eventually([&] {
            const QFileInfo f(QString::fromStdString(path));
            const qint64 size = f.exists() ? f.size() : -1;
            const bool steady = size > 0 && size == last;
            last = size;
            run_for(200);
            return steady;
        });
    }
    // Whether the current tab is titled for the picture of that size ("name w=W h=H ...").
    bool tab_shows_size(int w, int h) const
    {
        const std::string size = " w=" + std::to_string(w) + " h=" + std::to_string(h);
        return eventually([&] { return road.form->pages()->current_page->title.find(size) != std::string::npos; });
    }
    // Image > canvas size with 40 typed for the right side: the tab and the canvas show the
    // wider picture, whose new columns are no longer the canvas's grey.
    void widen_canvas_by_40()
    {
        const int w = road.pic->width, h = road.pic->height;
        through_menu<c_canvas_size_form>("ｲﾒｰｼﾞ", "キャンバスサイズ(&C)...", [](c_canvas_size_form* d) {
            retype(d->right_field, QStringLiteral("40"));
            ok(d);
        });
        EXPECT_TRUE(tab_shows_size(w + 40, h)) << road.form->pages()->current_page->title;
        road.settle();
        EXPECT_EQ(road.picture_rect().size(), QSize(w + 40, h)) << "the canvas does not show the wider picture";
        const QImage shown = road.canvas_until([](const QImage&) { return true; });
        EXPECT_NE(shown.pixel(road.on_host(w + 20, h / 2)) & 0xFFFFFF, 0xBBBBBBu) << "the added columns show the canvas's grey";
    }
    // File > save for web: 50 typed as the scale gives half the width in its field; the file
    // named in the file dialog decodes at half the picture's size.
    void save_for_web_at_half(const std::string& name)
    {
        const int w = road.pic->width, h = road.pic->height;
        const std::string file = program().dir() + "/" + name;
        QString width_shown;
        through_menu<c_save_web_form>("ファイル", "web用に保存...", [&](c_save_web_form* d) {
            QLineEdit* scale = d->scale_box->lineEdit();
            ASSERT_NE(scale, nullptr) << "the scale list takes no typing";
            QTest::mouseClick(scale, Qt::LeftButton);
            scale->selectAll();
            QTest::keyClicks(scale, "50");
            eventually([&] { return d->width_field->text() == QString::number(w / 2); }, 5000);
            width_shown = d->width_field->text();
            ok(d);
            // The file dialog comes once this one has gone.
            answer_file_dialog(file);
        });
        EXPECT_EQ(width_shown, QString::number(w / 2)) << "the width at 50 %";
        ASSERT_TRUE(written(file)) << file << " was not written";
        QImageReader jpeg(QString::fromStdString(file));
        EXPECT_EQ(jpeg.format(), QByteArray("jpeg"));
        EXPECT_EQ(jpeg.size(), QSize(w / 2, h / 2)) << "the web JPEG";
    }
    // The box of the selection's non-zero bytes (right and bottom exclusive), empty without one.
    QRect selection_box() const
    {
        auto* mask = road.pic->has_selection ? road.pic->get_selection_mask() : nullptr;
        if (!mask)
            return QRect();
        int x0 = road.pic->width, y0 = road.pic->height, x1 = 0, y1 = 0;
        for (int y = 0; y < road.pic->height; ++y)
            for (int x = 0; x < road.pic->width; ++x)
                if (mask->at(0, y)[x]) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
                }
        return x1 > x0 ? QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)) : QRect();
    }
};

// The colour edition on the 101 x 55 picture: canvas size, the selection grown and cropped to,
// the tone curve with its preview and Ctrl+Z, the save for the web.
#if !QV_GRAY
TEST_F(DialogCommandsRoad, CanvasSizeGrowCropToneCurveAndWebSaveAnswerTheirDialogs)
{
    open(corpus("rgb8/basic/pt_1layer.psd"), "dlg.psd");
    // Room beside the dialogs, which open at the window's top left.
    road.form->resize(1300, 900);
    road.key(Qt::Key_1, Qt::KeypadModifier);
    ASSERT_TRUE(eventually([&] { return road.canvas->get_zoom() == 1; })) << "zoom " << road.canvas->get_zoom();
    widen_canvas_by_40();

    // A stroke of the selection brush, then the selection grown by 4 through the amount
    // dialog: the box grows by 4 on each side and the outline moves on the screen.
    road.choose_tool(5);
    road.mouse_stroke(road.at(40, 25), road.at(90, 30));
    ASSERT_TRUE(eventually([&] { return !selection_box().isNull(); })) << "the selection brush selected nothing";
    const QRect box = selection_box();
    const QImage selected = road.canvas_until([](const QImage&) { return true; });
    through_menu<c_select_expand_form>("選択範囲", "選択範囲を拡張...", [](c_select_expand_form* d) {
        retype(d->amount_field, QStringLiteral("4"));
        ok(d);
    });
    const QRect grown = box.adjusted(-4, -4, 4, 4);
    EXPECT_TRUE(eventually([&] { return selection_box() == grown; }))
        << "the box did not grow by 4: " << selection_box().x() << ", " << selection_box().y() << " "
        << selection_box().width() << " x " << selection_box().height();
    EXPECT_GT(changed_pixels(selected, road.canvas_until([&](const QImage& c) { return changed_pixels(selected, c) > 20; })), 20)
        << "the outline did not move on the screen";
    road.run_menu_item("選択範囲でキャンバスをトリミング", "ｲﾒｰｼﾞ");
    EXPECT_TRUE(tab_shows_size(grown.width(), grown.height())) << road.form->pages()->current_page->title;
    EXPECT_EQ(road.pic->width, grown.width());
    EXPECT_EQ(road.pic->height, grown.height());

    // The tone curve: the canvas previews the dragged curve while its dialog is open; OK keeps
    // it, Ctrl+Z gives the canvas from before.
    road.key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return !road.pic->has_selection; })) << "Ctrl+D left the selection";
    const QImage plain = road.canvas_until([](const QImage&) { return true; });
    int previewed = 0;
    through_menu<CToneCurveForm>("ｲﾒｰｼﾞ", "トーンカーブ(&V)...", [&](CToneCurveForm* d) {
        // The dialog may cover a part of the canvas: the reference is taken with it open.
        const QImage open_plain = road.canvas_until([](const QImage&) { return true; });
        QWidget* curve = d->spline_ctrl;
        const QPoint middle(curve->width() / 2, curve->height() / 2);
        Road::drag(curve, middle, middle - QPoint(0, curve->height() / 4));
        previewed = changed_pixels(open_plain, road.canvas_until([&](const QImage& c) { return changed_pixels(open_plain, c) > 200; }));
        ok(d);
    });
    EXPECT_GT(previewed, 200) << "the canvas shows no preview while the dialog is open";
    const QImage curved = road.canvas_until([&](const QImage& c) { return changed_pixels(plain, c) > 200; });
    EXPECT_GT(changed_pixels(plain, curved), 200) << "the tone curve did not change the canvas";
    road.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(changed_pixels(plain, road.canvas_until([&](const QImage& c) { return c == plain; })), 0)
        << "after Ctrl+Z the canvas differs from before the curve";

    save_for_web_at_half("web.jpg");
}
#endif

// The grayscale edition on the 400 x 359 grey picture: the layer saved as a PNG shows as the
// screen does at zoom 1 and opens again at its size; canvas size and the web save as in colour.
#if QV_GRAY
TEST_F(DialogCommandsRoad, TheLayerSavedAsPngOpensAgainAndCanvasSizeAndWebSaveAnswerTheirDialogs)
{
    open(corpus("gray8/pt_gray0.psd"), "dlg_gray.psd");
    road.form->resize(1300, 950);
    road.key(Qt::Key_1, Qt::KeypadModifier);
    ASSERT_TRUE(eventually([&] { return road.canvas->get_zoom() == 1; })) << "zoom " << road.canvas->get_zoom();
    road.settle();
    const QRect on_screen = road.picture_rect();
    ASSERT_EQ(on_screen.size(), QSize(400, 359));
    const QImage screen = road.canvas_until([](const QImage&) { return true; }).copy(on_screen);

    // The layer as a PNG: as the screen shows it over white, within a level.
    const std::string png = program().dir() + "/layer.png";
    answer_file_dialog(png);
    road.run_menu_item("ﾚｲﾔｰを保存...", "ﾚｲﾔｰ");
    ASSERT_TRUE(written(png)) << png << " was not written";
    QImage layer(QString::fromStdString(png));
    ASSERT_EQ(layer.size(), QSize(400, 359));
    QImage flat(layer.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, layer);
    }
    int differ = 0;
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x) {
            const QRgb a = flat.pixel(x, y), b = screen.pixel(x, y);
            differ += std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 || std::abs(qBlue(a) - qBlue(b)) > 1;
        }
    EXPECT_EQ(differ, 0) << "pixels of the layer's PNG differ from the screen";

    // Opened again: a tab of its own at its size; Ctrl+W goes back to the picture's.
    answer_file_dialog(png);
    road.run_menu_item("開く(&O)...", "ファイル");
    EXPECT_TRUE(eventually([&] { return road.form->pages()->current_page->title.rfind("layer.png w=400 h=359", 0) == 0; }))
        << road.form->pages()->current_page->title;
    road.key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(eventually([&] { return road.form->pages()->current_page->title.rfind("dlg_gray.psd w=", 0) == 0; }))
        << road.form->pages()->current_page->title;
    attach();

    widen_canvas_by_40();
    save_for_web_at_half("web_gray.jpg");
}
#endif

} // namespace
