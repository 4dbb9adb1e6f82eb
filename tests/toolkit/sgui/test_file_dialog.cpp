// The toolkit's open and save dialogs over a replaced system dialog.
#include "toolkit/sgui/file_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Swaps the system file dialog for a recorder and drives TSaveDialog and TOpenDialog through
// execute(). Each request goes to the installed handler, which stores a copy in requests and
// returns answer as the chosen path. The tests then compare the request with the dialog's fields,
// and answer with result_path. The fake has to live as long as execute() may be called, since its
// destructor takes the handler away again.
class FakeFileDialog {
public:
    FakeFileDialog()
    {
        platform::set_file_dialog_handler([this](const platform::file_dialog_request& r) {
            requests.push_back(r);
            return answer;
        });
    }
    ~FakeFileDialog() { platform::set_file_dialog_handler(nullptr); }

    // Left empty, it plays a cancelled dialog: execute() returns false.
    std::string answer;
    std::vector<platform::file_dialog_request> requests;
};

} // namespace

TEST(ToolkitFileDialog, TheRecordStartsEmptyExceptItsSizes)
{
    TSaveDialog dialog;
    EXPECT_EQ(dialog.record.lStructSize, 152u);
    EXPECT_EQ(dialog.record.nMaxFile, 260u);
    EXPECT_EQ(dialog.record.nMaxFileTitle, 260u);
    EXPECT_EQ(dialog.record.Flags, 0u);
    EXPECT_EQ(dialog.record.lpstrFile, nullptr);
    EXPECT_EQ(dialog.options, 0);
    EXPECT_TRUE(dialog.file_name.empty() && dialog.result_path.empty() && dialog.initial_dir.empty());
}

TEST(ToolkitFileDialog, OpensInTheInitialFolderWithTheNameProposed)
{
    FakeFileDialog system;
    system.answer = "D:\\work\\out.psd";
    TSaveDialog save;
    TOpenDialog open;
    struct Case {
        TOpenDialog* dialog;
        bool save;
        DWORD flags;
    } cases[] = {{&save, true, OFN_OVERWRITEPROMPT}, {&open, false, OFN_CREATEPROMPT}};
    for (const Case& c : cases) {
        // One fake serves both cases, so old requests must go before requests[0] is read.
        system.requests.clear();
        c.dialog->initial_dir = "C:\\pictures\\";
        c.dialog->file_name = "picture";
        ASSERT_TRUE(c.dialog->execute());
        ASSERT_EQ(system.requests.size(), 1u);
        EXPECT_EQ(system.requests[0].save, c.save);
        EXPECT_EQ(system.requests[0].flags, c.flags);
        EXPECT_EQ(system.requests[0].initial_dir, "C:\\pictures\\");
        EXPECT_EQ(system.requests[0].file_name, "picture");
        EXPECT_EQ(c.dialog->result_path, "D:\\work\\out.psd");
        // The choice lands in result_path; the proposed name is not overwritten by it.
        EXPECT_EQ(c.dialog->file_name, "picture");
    }
}

TEST(ToolkitFileDialog, CancelLeavesTheLastChoice)
{
    FakeFileDialog system;
    TOpenDialog dialog;
    system.answer = "C:\\first.png";
    ASSERT_TRUE(dialog.execute());
    system.answer.clear();
    EXPECT_FALSE(dialog.execute());
    EXPECT_EQ(dialog.result_path, "C:\\first.png");
    // A proposed name too long for the record is not proposed.
    dialog.file_name = std::string(300, 'n');
    // The answer is still empty, hence false. 300 characters exceed the record's 260, so the
    // request carries an empty name.
    EXPECT_FALSE(dialog.execute());
    EXPECT_EQ(system.requests.back().file_name, "");
}
