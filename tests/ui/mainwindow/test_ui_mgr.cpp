// The window manager with the real application object and real main windows: window numbers,
// the save questions before closing (answered through the replaced message box and save
// dialog), the first window that stays, and deletion at the end of the idle pass.
#include "app/app_object.h"
#include "app/document_dialogs.h"
#include "document/paper.h"
#include "document/picture.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/params.h"
#include "platform/cursor.h"
#include "platform/winuser.h"
#include "seams/app/show_message.h"
#include "brush/brush_vocabulary.h"
#include "tests/app/app_test_util.h"
#include "ui/mainwindow/dock_autohide.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/ui_mgr.h"
#include "view/c_view.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QPointer>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace paint;

namespace {

// An empty name is how a cancelled save dialog looks to the caller. The count shows whether the
// dialog was reached at all.
class NoSaveDialog : public c_document_dialogs {
public:
    std::string save_file_name(const std::string&, const std::string&, const std::string&) override
    {
        ++asked;
        return std::string();
    }
    int asked = 0;
};

// Each test gets a fresh application object. Message boxes are answered from the front of
// `answers` and their texts recorded, so a test sets the answers first, closes something, then
// checks what was asked and what is left.
class WindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        // Points the settings at the test's own folder before the application object is made, and
        // TearDown() clears it again.
        NSettings::set_folder(QString::fromLocal8Bit(dir.system_path.c_str()));
        platform::set_message_box_handler([this](const std::string& text, const std::string& caption, UINT) {
            questions.push_back(text);
            captions.push_back(caption);
            // Collected at the moment of asking, since the front pages may change again before
            // close() returns.
            std::set<CPicture*> fronts;
            for (TQuorvelForm* form : app->ui_mgr()->forms())
                fronts.insert(get_view_picture(form->pages()->current_view));
            fronts_at_question.push_back(fronts);
            // With no answer prepared the box says No, so an unexpected question does not block
            // the run; it still shows up in the size of `questions`.
            if (answers.empty())
                return IDNO;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        set_document_dialogs(&dialogs);
        // A global that some tests switch off, so it is set both here and in TearDown() to keep
        // one test from affecting the next.
        prm::first_window_stays = true;
        app.reset(new c_paint_app(parts));
        mgr = app->ui_mgr();
    }
    void TearDown() override
    {
        // The application goes first, while the replaced message box and dialogs are still in
        // place for anything it does on the way out. The handler holds this fixture's pointer and
        // must not outlive it.
        app.reset();
        set_document_dialogs(nullptr);
        platform::set_message_box_handler(nullptr);
        NSettings::set_folder(QString());
        prm::first_window_stays = true;
    }

    // A new picture in a new view of window `number` (made when not open).
    Pic* picture_in(int number, bool modified)
    {
        // Making the window current is what sends the new picture there. The new view becomes the
        // window's current page, so of two pictures made in a row the second is in front.
        mgr->set_current_form(mgr->find_form(number) ? mgr->find_form(number) : mgr->create_form(number));
        auto* p = static_cast<Pic*>(app->new_picture(64, 48, 72, ""));
        if (modified)
            modify(p);
        return p;
    }
    // One more view of the picture in window `number`.
    c_view* view_in(int number, Pic* p)
    {
        mgr->set_current_form(mgr->find_form(number) ? mgr->find_form(number) : mgr->create_form(number));
        app->open_view(p, 0);
        return app->get_active_view();
    }
    static void modify(Pic* p)
    {
        // A small finished edit, 4 by 4 pixels, is enough to make the picture count as modified
        // and bring up the save question.
        p->begin_edit(nullptr, 2);
        p->commit_area(0, 0, 4, 4);
        p->end_edit();
    }
    std::vector<c_view*> views_of(int number) const
    {
        // The window must be in the open list, since find_form() gives nullptr for any other
        // number.
        std::vector<c_view*> views;
        for (TQVTab* tab : mgr->find_form(number)->pages()->pages)
            views.push_back(tab->view);
        return views;
    }
    bool is_open(const CPicture* p) const
    {
        // Compares addresses without following `p`, so it can be asked about a picture that has
        // already been deleted.
        const auto& list = app->pictures();
        return std::find(list.begin(), list.end(), p) != list.end();
    }
    void idle_pass()
    {
        bool done = true;
        app->on_idle(&done);
    }

    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir;
    // Built from `dir`, so it must stay declared after it: members are initialised in the order of
    // declaration.
    qvtest::RecordingParts parts{dir.program()};
    NoSaveDialog dialogs;
    std::unique_ptr<c_paint_app> app;
    c_ui_mgr* mgr = nullptr;
    std::deque<int> answers;
    std::vector<std::string> questions;
    std::vector<std::string> captions;
    // The pictures of every window's current page when a question was asked.
    std::vector<std::set<CPicture*>> fronts_at_question;
};

} // namespace

TEST(WindowNumbers, TheFirstNumberNotTakenAnd10000WhenAllAre)
{
    // 0 and 2 are taken, so 1 is the first gap. The last usable number is 9999; 10000 is the
    // result when the search finds none.
    EXPECT_EQ(first_free_window_number([](int n) { return n == 0 || n == 2; }), 1);
    EXPECT_EQ(first_free_window_number([](int n) { return n < 9999; }), 9999);
    EXPECT_EQ(first_free_window_number([](int) { return true; }), 10000);
}

TEST_F(WindowManager, AClosedWindowsNumberIsFreeAtOnceAndTheWindowGoesAtTheEndOfThePass)
{
    // -1 asks for the first free number, here 0, 1 and 2 in turn.
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(mgr->create_form(-1)->number(), n);
    // A QPointer turns null when its object is deleted, which lets the test tell a window that is
    // merely closed from one that is gone.
    QPointer<TQuorvelForm> one = mgr->find_form(1);
    mgr->close_form(one);
    EXPECT_FALSE(one->isVisible());
    EXPECT_EQ(mgr->find_form(1), nullptr);
    // Number 1 is given out again while the old window object still exists, hidden and waiting for
    // the idle pass.
    EXPECT_EQ(mgr->create_form(-1)->number(), 1);
    EXPECT_EQ(mgr->current()->number(), 1);
    ASSERT_FALSE(one.isNull());
    idle_pass();
    EXPECT_TRUE(one.isNull());
    EXPECT_EQ(mgr->forms().size(), 3u);
}

TEST_F(WindowManager, APictureAlsoShownInAnotherWindowClosesWithoutAQuestion)
{
    Pic* p = picture_in(1, true);
    // The second view keeps the picture open after window 1 goes, so nothing would be lost and no
    // question is due although the picture is modified.
    view_in(2, p);
    mgr->find_form(1)->close();
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(mgr->find_form(1), nullptr);
    EXPECT_TRUE(is_open(p));
    ASSERT_EQ(views_of(2).size(), 1u);
    EXPECT_EQ(views_of(2)[0]->picture(), p);
}

TEST_F(WindowManager, CancelOnTheFirstQuestionLeavesEverything)
{
    Pic* a = picture_in(3, true);
    // Stored with backslashes; the question further down must show the same path with forward
    // slashes.
    a->folder = "\\home\\user\\";  // as the program keeps it
    a->file_name = "a.psd";
    Pic* b = picture_in(3, true);
    TQuorvelForm* form = mgr->find_form(3);
    // `b` was opened last and is in front, so the front page found at the question proves that the
    // window switched to `a` before asking.
    ASSERT_EQ(get_view_picture(form->pages()->current_view), b);
    answers = {IDCANCEL};
    EXPECT_FALSE(form->close());
    ASSERT_EQ(questions.size(), 1u);
    // The question shows its picture's page.
    EXPECT_EQ(fronts_at_question[0], std::set<CPicture*>{a});
    EXPECT_EQ(captions[0], product_title());
    // The path as a person reads it here.
    EXPECT_EQ(questions[0], "/home/user/a.psd w=64 h=48 72dpi は更新されています。保存しますか？");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(mgr->find_form(3), form);
    EXPECT_EQ(views_of(3).size(), 2u);
    EXPECT_TRUE(is_open(a) && is_open(b));

    // No to both: the window closes with its pictures.
    answers = {IDNO, IDNO};
    EXPECT_TRUE(form->close());
    // One question from the cancelled close and two from this one. The series starts again from
    // `a`, which makes index 2 the question about `b`.
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_EQ(fronts_at_question[2], std::set<CPicture*>{b});
    EXPECT_FALSE(is_open(a) || is_open(b));
    EXPECT_EQ(mgr->find_form(3), nullptr);
}

TEST_F(WindowManager, YesWithoutAPathOpensTheSaveDialogAndItsCancelCancelsTheClose)
{
    Pic* p = picture_in(4, true);
    TQuorvelForm* form = mgr->find_form(4);
    // Yes on a picture without a path leads to the save dialog, whose empty answer has to stop the
    // close just as Cancel does.
    answers = {IDYES};
    EXPECT_FALSE(form->close());
    EXPECT_EQ(dialogs.asked, 1);
    EXPECT_TRUE(is_open(p));
    EXPECT_EQ(mgr->find_form(4), form);

    // The same from the page, with English names: the view stays.
    answers = {IDYES};
    // Switched on only around the call, because the flag is global and selects the wording of the
    // question.
    ui_english_names = true;
    mgr->close_view(views_of(4)[0]);
    ui_english_names = false;
    EXPECT_EQ(questions.back(), "Save changes to \"" + document_title(p, true) + "\" before closing?");
    EXPECT_EQ(dialogs.asked, 2);
    EXPECT_EQ(views_of(4).size(), 1u);
}

TEST_F(WindowManager, TheFirstWindowStaysEmptyAndAnotherGoesWithItsLastPage)
{
    picture_in(0, false);
    mgr->close_view(views_of(0)[0]);
    // Besides being found by its number, window 0 is still the first in the list, hidden by
    // nothing and without a page.
    ASSERT_EQ(mgr->find_form(0), mgr->forms()[0]);
    EXPECT_TRUE(mgr->find_form(0)->isVisible());
    EXPECT_TRUE(views_of(0).empty());
    EXPECT_EQ(mgr->find_form(0)->pages()->current_page, nullptr);

    picture_in(3, false);
    QPointer<TQuorvelForm> three = mgr->find_form(3);
    // Closed from its tab: the message runs at the start of the pass, the window goes at its
    // end.
    app_post_message(new c_am_close_tab(three->pages()->pages[0]));
    // Runs one whole pass, from the posted message to the deletion, so no idle_pass() is needed.
    // The window is deleted by the time this returns and may be looked at only through the
    // QPointer.
    three->timeout();
    EXPECT_TRUE(three.isNull());
    EXPECT_EQ(mgr->find_form(3), nullptr);

    // Without the setting window 0 goes like any other.
    prm::first_window_stays = false;
    picture_in(0, false);
    QPointer<TQuorvelForm> zero = mgr->find_form(0);
    mgr->close_view(views_of(0)[0]);
    EXPECT_EQ(mgr->find_form(0), nullptr);
    // No pass has run since the close, so the object still exists and can be asked; only its
    // number and its visibility are gone.
    EXPECT_FALSE(zero->isVisible());
}

TEST_F(WindowManager, OneCompleteSeriesOfQuestionsIsNotRepeated)
{
    Pic* a = picture_in(0, true);
    Pic* b = picture_in(2, true);
    TQuorvelForm* zero = mgr->find_form(0);
    // Cancel on the second picture: asked again next time.
    answers = {IDNO, IDCANCEL};
    // Closing window 0 while it is set to stay ends the whole session, so the picture in window 2
    // is asked about as well. Cancel there keeps everything, and the series does not count as
    // complete.
    EXPECT_FALSE(zero->close());
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_FALSE(mgr->all_documents_asked);

    answers = {IDNO, IDNO};
    EXPECT_TRUE(zero->close());
    // Two questions from the cancelled round and two from this one, as the first No was not
    // remembered.
    EXPECT_EQ(questions.size(), 4u);
    EXPECT_TRUE(mgr->all_documents_asked);
    EXPECT_FALSE(is_open(a) || is_open(b));
    EXPECT_EQ(mgr->find_form(2), nullptr);
    // Window 0 is only hidden; it stays in the open list.
    EXPECT_EQ(mgr->find_form(0), zero);

    zero->show();
    picture_in(0, true);
    // The picture is new and modified, yet no question comes: all_documents_asked is still set
    // from the completed round, so the count stays at 4.
    EXPECT_TRUE(zero->close());
    EXPECT_EQ(questions.size(), 4u);
}

TEST_F(WindowManager, WithoutTheSettingWindowZeroAsksOnlyAboutItsOwnPictures)
{
    prm::first_window_stays = false;
    Pic* a = picture_in(0, true);
    picture_in(1, true);
    EXPECT_TRUE(mgr->find_form(0)->close());
    // Both pictures are modified, but the one question names `a`. No answer was prepared, so it is
    // answered No.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], document_title(a, true) + " は更新されています。保存しますか？");
    EXPECT_TRUE(mgr->forms().empty());
    EXPECT_TRUE(app->pictures().empty());
}

TEST_F(WindowManager, APendingNumberOpensTheNextViewInThatWindow)
{
    picture_in(0, false);
    // Serves for one view only: the window is made on demand and the number falls back to -1.
    mgr->pending_form_number = 5;
    Pic* p = static_cast<Pic*>(app->new_picture(32, 32, 72, ""));
    ASSERT_NE(mgr->find_form(5), nullptr);
    EXPECT_EQ(views_of(5).size(), 1u);
    EXPECT_EQ(views_of(5)[0]->picture(), p);
    EXPECT_EQ(mgr->pending_form_number, -1);
    // The next one goes to the current window again, which is window 5 now.
    app->new_picture(32, 32, 72, "");
    // Window 5 became the current one when it was made, so it gets this picture too, and window 0
    // keeps its single view.
    EXPECT_EQ(views_of(5).size(), 2u);
    EXPECT_EQ(views_of(0).size(), 1u);
}

TEST_F(WindowManager, CloseAllRecordsWindowsOneAndTwoWithSpecialPages)
{
    picture_in(0, false);
    picture_in(1, false);
    picture_in(2, false);
    // This page is the only difference between windows 1 and 2: window 2 is recorded as visible,
    // while window 1, with just a picture, is recorded as 0.
    mgr->find_form(2)->pages()->add_special_page("start", new QWidget, 36224);
    c_config_file* layout = get_layout_config_file();
    ASSERT_NE(layout, nullptr);
    mgr->close_all_forms();
    // The default of -1 sets a missing entry apart from a recorded 0.
    EXPECT_EQ(layout->get_int("main_form[1].visible", -1), 0);
    EXPECT_EQ(layout->get_int("main_form[2].visible", -1), 1);
    EXPECT_EQ(mgr->forms().size(), 1u);
    EXPECT_EQ(mgr->forms()[0]->number(), 0);
    EXPECT_TRUE(app->pictures().empty());
}

TEST_F(WindowManager, ClosedDocumentsLeaveNoWidgetsBehind)
{
    picture_in(0, false);
    // Lets pending deletions finish first, so that the count below is a steady starting point.
    idle_pass();
    const int before = QApplication::allWidgets().size();
    // Repeated so that even one widget left per document adds up to 100 in the final count.
    // Deletion waits for the idle pass, so each round needs its own.
    for (int i = 0; i < 100; ++i) {
        app->new_picture(16, 16, 72, "");
        mgr->close_current_view();
        idle_pass();
    }
    EXPECT_EQ(QApplication::allWidgets().size(), before);
    EXPECT_EQ(mgr->pending_deletions(), 0);
    EXPECT_EQ(views_of(0).size(), 1u);
}

TEST_F(WindowManager, TheCurrentWindowGivesTheActiveView)
{
    Pic* a = picture_in(0, false);
    Pic* b = picture_in(1, false);
    EXPECT_EQ(get_active_pic(), b);
    mgr->set_current_form(mgr->find_form(0));
    EXPECT_EQ(get_active_pic(), a);
    EXPECT_EQ(mgr->find_page_of_pic(b), mgr->find_form(1)->pages()->pages[0]);
    EXPECT_EQ(mgr->count_pages_of_pic_all(a), 1);
    // `a` now has a page in both windows: two in all, but one when only window 1 is counted.
    view_in(1, a);
    EXPECT_EQ(mgr->count_pages_of_pic_all(a), 2);
    EXPECT_EQ(mgr->count_pages_of_pic(mgr->find_form(1), a), 1);
}

// The idle pass folds a floating dock of any window that sits at the top of the screen with the
// pointer away from it, when the dock folds by itself.
TEST_F(WindowManager, TheIdlePassFoldsAFloatingDockOfEveryWindow)
{
    // Two windows, with the dock taken from the second, so a pass that looked only at the first
    // window would fail here.
    mgr->create_form(0);
    TQuorvelForm* second = mgr->create_form(1);
    second->show();
    QDockWidget* dock = nullptr;
    for (QDockWidget* d : second->findChildren<QDockWidget*>())
        if (d->isVisible() && !dock)
            dock = d;
    ASSERT_NE(dock, nullptr);
    dock->setFloating(true);
    // The top edge is at 0, the top of the screen, and the dock covers x 100 to 250 and y 0 to
    // 200. The pointer set below, at (900, 700), is well outside it.
    dock->setGeometry(100, 0, 150, 200);
    // The state is a copy, so the change takes effect only when it is written back.
    c_dock_fold fold = dock_fold_state(dock);
    fold.auto_fold = true;
    set_dock_fold_state(dock, fold);
    platform::set_cursor_pos_source([] { return POINT{900, 700}; });
    idle_pass();
    platform::set_cursor_pos_source({});
    EXPECT_TRUE(dock_fold_state(dock).folded);
    // The height before folding is remembered, 200, while the widget itself shrinks to a single
    // pixel.
    EXPECT_EQ(dock_fold_state(dock).fold_height, 200);
    EXPECT_EQ(dock->height(), 1);
}
