// The remembering file dialogs over a replaced system dialog, with settings files of the
// test's own and an application seam that records the modal bracket.
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/interface_language.h"
#include "platform/commdlg.h"
#include "tests/support/app_fixture.h"
#include "ui/mainwindow/file_dialogs.h"
#include "toolkit/sgui/file_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FileDialogs : public ::testing::Test, public qvtest::AppSeams {
protected:
    FileDialogs() : settings(0), layout(1)
    {
        app_dir_override = "C:\\program";
        paint::set_app_config_files(&settings, &layout);
        platform::set_file_dialog_handler([this](const platform::file_dialog_request& r) {
            requests.push_back(r);
            // The dialog runs inside the modal bracket.
            inside_modal.push_back(hooks == std::vector<bool>{false});
            return answer;
        });
    }
    ~FileDialogs() override
    {
        platform::set_file_dialog_handler(nullptr);
        paint::set_app_config_files(nullptr, nullptr);
    }

    void topmost_hook(bool after) override
    {
        if (!after)
            hooks.clear();
        hooks.push_back(after);
    }

    paint::c_config_file settings;
    paint::c_config_file layout;
    std::string answer;
    std::vector<platform::file_dialog_request> requests;
    std::vector<bool> hooks;
    std::vector<bool> inside_modal;
};

} // namespace

TEST(FileNames, StripExtensionCutsAtTheLastDotThatStartsACharacter)
{
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"photo.b2.psd", "photo.b2"}, {"readme", "readme"}, {".psd", ""}, {"a.", "a"},
        {"写真.原画.psd", "写真.原画"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strip_extension_sjis(c.name), c.expected) << c.name;
}

TEST(FileNames, APlainFileNameHasNoFolderOrSpecialCharacter)
{
    EXPECT_TRUE(is_plain_file_name("b.psd"));
    EXPECT_TRUE(is_plain_file_name("名前 1.psd"));
    for (const char* name : {"C:\\a\\b.psd", "a/b", "C:b", "b,c.psd", "b;c", "b*", "b?", "\"b\"", "<b>", "b|c"})
        EXPECT_FALSE(is_plain_file_name(name)) << name;
}

TEST_F(FileDialogs, TheFirstRunStartsInTheProgramFolderAndAChoiceIsRemembered)
{
    paint::c_qv_save_dialog dialog("file_dialog");
    answer = "D:\\work\\out.jpg";
    ASSERT_TRUE(dialog.execute("photo.b2.psd"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].initial_dir, "C:\\program");
    EXPECT_EQ(requests[0].file_name, "photo.b2");
    EXPECT_EQ(requests[0].flags, OFN_OVERWRITEPROMPT);
    EXPECT_EQ(settings.get_string("file_dialog.dir", "?"), "D:\\work\\");
    EXPECT_EQ(dialog.file_name(), "D:\\work\\out.jpg");
    EXPECT_EQ(hooks, (std::vector<bool>{false, true}));
    EXPECT_TRUE(inside_modal[0]);

    // The next run starts where the last one ended; a cancelled one leaves the folder.
    answer.clear();
    EXPECT_FALSE(dialog.execute("b.psd"));
    EXPECT_EQ(requests[1].initial_dir, "D:\\work\\");
    EXPECT_EQ(settings.get_string("file_dialog.dir", "?"), "D:\\work\\");
    EXPECT_EQ(hooks, (std::vector<bool>{false, true}));

    // A chosen file without a folder remembers the empty folder.
    answer = "out.jpg";
    EXPECT_TRUE(dialog.execute("b.psd"));
    EXPECT_EQ(settings.get_string("file_dialog.dir", "?"), "");
}

// A proposal with a folder (the dress-up export proposes the picture's) opens in that folder
// with no name; one with a comma proposes no name in the remembered folder.  The dialog is
// titled in the interface language.
TEST_F(FileDialogs, AProposalWithAFolderOpensThereAndOneWithACommaProposesNoName)
{
    const unsigned char language = paint::g_interface_language;
    paint::g_interface_language = 1;
    paint::c_qv_save_dialog dialog("export");
    struct Case {
        const char* proposal;
        const char* folder;
    } cases[] = {{"C:\\a\\b.psd", "C:\\a\\"}, {"D:\\pictures\\", "D:\\pictures\\"}, {"b,c.psd", "C:\\program"}};
    for (const Case& c : cases) {
        requests.clear();
        dialog.execute(c.proposal);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].file_name, "") << c.proposal;
        EXPECT_EQ(requests[0].initial_dir, c.folder) << c.proposal;
        EXPECT_EQ(requests[0].title, "保存") << c.proposal;
    }
    paint::g_interface_language = 0;
    dialog.execute("b.psd");
    EXPECT_EQ(requests.back().title, "save");
    paint::g_interface_language = language;
}

TEST_F(FileDialogs, EachDialogIdKeepsItsOwnFolder)
{
    settings.set_string("open_psd.dir", "E:\\in\\");
    paint::c_qv_open_dialog open("open_psd");
    paint::c_qv_save_dialog save("file_dialog");
    answer = "F:\\pics\\a.psd";
    ASSERT_TRUE(open.execute());
    EXPECT_FALSE(requests[0].save);
    EXPECT_EQ(requests[0].initial_dir, "E:\\in\\");
    EXPECT_EQ(open.file_name(), "F:\\pics\\a.psd");
    EXPECT_EQ(settings.get_string("open_psd.dir", "?"), "F:\\pics\\");
    EXPECT_EQ(settings.find("file_dialog.dir"), nullptr);
    answer.clear();
    save.execute("");
    EXPECT_EQ(requests[1].initial_dir, "C:\\program");
}
