// The common file dialogs over a replaced dialog: what the dialog is asked, and what comes back
// in the record.
#include "platform/commdlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Installs a dialog that records each request and answers `answer`; the real one comes back at
// the end.
class FakeFileDialog {
public:
    FakeFileDialog()
    {
        // The handler holds this, so the object must stay where it is while installed; the
        // destructor uninstalls it. The answer is read at each call, so a test may change it
        // between two dialogs.
        platform::set_file_dialog_handler([this](const platform::file_dialog_request& r) {
            requests.push_back(r);
            return answer;
        });
    }
    ~FakeFileDialog() { platform::set_file_dialog_handler(nullptr); }

    // An empty answer stands for a cancelled dialog.
    std::string answer;
    std::vector<platform::file_dialog_request> requests;
};

// The record points into its own buffers, so a copy would still refer to the original's file and
// title. The file buffer is longer than the 260 bytes announced in nMaxFile.
struct Record {
    Record(const char* proposed, const char* folder, DWORD flags)
    {
        std::strcpy(file, proposed);
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFile = file;
        ofn.nMaxFile = 260;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = 260;
        ofn.lpstrInitialDir = folder;
        ofn.Flags = flags;
    }
    OPENFILENAMEA ofn{};
    char file[288] = {};
    char title[260] = {};
};

} // namespace

TEST(CommonFileDialog, StartsInTheFolderWithTheProposedNameAndReturnsTheChoice)
{
    FakeFileDialog dialog;
    dialog.answer = "D:\\work\\out.jpg";
    Record save("picture", "C:\\pictures\\", OFN_OVERWRITEPROMPT);
    ASSERT_EQ(GetSaveFileNameA(&save.ofn), TRUE);
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_TRUE(dialog.requests[0].save);
    EXPECT_EQ(dialog.requests[0].initial_dir, "C:\\pictures\\");
    EXPECT_EQ(dialog.requests[0].file_name, "picture");
    EXPECT_EQ(dialog.requests[0].flags, OFN_OVERWRITEPROMPT);
    EXPECT_STREQ(save.file, "D:\\work\\out.jpg");
    EXPECT_STREQ(save.title, "out.jpg");
    // Both offsets count from the start of the path: "D:\work\" takes indexes 0 to 7, so the name
    // starts at 8, and the dot at 11 puts the extension at 12.
    EXPECT_EQ(save.ofn.nFileOffset, 8);
    EXPECT_EQ(save.ofn.nFileExtension, 12);

    // A null folder must reach the dialog as an empty string. This is the second request, hence
    // index 1 below.
    Record open("", nullptr, OFN_CREATEPROMPT);
    ASSERT_EQ(GetOpenFileNameA(&open.ofn), TRUE);
    EXPECT_FALSE(dialog.requests[1].save);
    EXPECT_EQ(dialog.requests[1].initial_dir, "");
    EXPECT_EQ(dialog.requests[1].file_name, "");
    EXPECT_EQ(dialog.requests[1].flags, OFN_CREATEPROMPT);
}

TEST(CommonFileDialog, CancelOrAPathTooLongLeavesTheRecordAlone)
{
    FakeFileDialog dialog;
    // The long path has 3 + 300 + 4 = 307 characters, more than the 260 bytes on offer. Both cases
    // must leave the proposed name in place and the title empty.
    for (const std::string& answer : {std::string(), "C:\\" + std::string(300, 'a') + ".psd"}) {
        dialog.answer = answer;
        Record save("keep", "C:\\", OFN_OVERWRITEPROMPT);
        EXPECT_EQ(GetSaveFileNameA(&save.ofn), FALSE) << answer.size();
        EXPECT_STREQ(save.file, "keep");
        EXPECT_STREQ(save.title, "");
    }
    // Exactly nMaxFile - 1 characters still fit.
    dialog.answer = "C:\\" + std::string(252, 'b') + ".psd";
    // The answer has 3 + 252 + 4 = 259 characters, which with the terminator fills the 260 bytes
    // exactly.
    Record fits("", "C:\\", 0);
    EXPECT_EQ(GetOpenFileNameA(&fits.ofn), TRUE);
    EXPECT_EQ(std::string(fits.file), dialog.answer);
}

TEST(CommonFileDialog, TheDefaultExtensionCompletesANameWithout)
{
    // The second case has its dot in the folder, which must not pass for an extension of the name.
    struct Case {
        const char* answer;
        const char* expected;
    } cases[] = {
        {"C:\\a\\name", "C:\\a\\name.psd"},
        {"C:\\a.b\\name", "C:\\a.b\\name.psd"},
        {"C:\\a\\name.jpg", "C:\\a\\name.jpg"},
    };
    FakeFileDialog dialog;
    for (const Case& c : cases) {
        dialog.answer = c.answer;
        Record save("", "C:\\", 0);
        // The extension is given without a dot; the call has to put one in.
        save.ofn.lpstrDefExt = "psd";
        ASSERT_EQ(GetSaveFileNameA(&save.ofn), TRUE);
        EXPECT_STREQ(save.file, c.expected);
    }
}
